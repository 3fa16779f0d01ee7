#pragma once
// The scalar helpers the effects, the griddle and the asset generator share.
#include <algorithm>
#include <numbers>

// Degrees to radians in the precision the caller computes in: the float and the double
// constants round differently, so each caller names its own.
template <typename T>
inline constexpr T kDegToRad = std::numbers::pi_v<T> / T{180};

// v held to 0..1; not-a-number gives 0.
inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
