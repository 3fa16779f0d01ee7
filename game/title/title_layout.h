#pragma once
// The screen size, named once for the title's pieces.
inline constexpr float kScreenW = 1024.0f;
inline constexpr float kScreenH = 768.0f;
