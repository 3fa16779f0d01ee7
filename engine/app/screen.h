#pragma once
// The size of the back buffer every screen draws to, in pixels: the cabinet's monitor.
#include <cstdint>

inline constexpr int32_t kScreenWidth = 1024;
inline constexpr int32_t kScreenHeight = 768;
// The same, for positions and sizes kept as floats.
inline constexpr float kScreenW = static_cast<float>(kScreenWidth);
inline constexpr float kScreenH = static_cast<float>(kScreenHeight);
