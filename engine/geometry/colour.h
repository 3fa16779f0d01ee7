#pragma once
// 32-bit ARGB colours (blue in the low byte, then green, red, alpha): the few every screen
// names, their alpha and grey forms, and their blends.
#include <cstdint>

// Opaque white leaves a sprite's picture as it is; the clear ones are where a fade starts or ends.
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr uint32_t kBlack = 0xFF000000u;
inline constexpr uint32_t kClearWhite = 0x00FFFFFFu;
inline constexpr uint32_t kClear = 0x00000000u;

// Each channel: from + trunc((to - from) x t), clamped to 0..255.
uint32_t LerpColor(float t, uint32_t from, uint32_t to);
// Each channel: ((a + 1) x b) >> 8, so white leaves a colour as it is and 0 stays 0.
uint32_t ModulateColor(uint32_t a, uint32_t b);

// White at alpha 0..255.
constexpr uint32_t AlphaWhite(uint32_t alpha) { return alpha << 24 | kClearWhite; }
// Opaque grey with each of red, green and blue at level 0..255.
constexpr uint32_t OpaqueGrey(uint32_t level) { return kBlack | level << 16 | level << 8 | level; }

// The colour with its alpha := trunc(alpha), held to 0..255.
uint32_t WithAlpha(uint32_t colour, float alpha);
// The colour with its alpha := trunc(alpha x k), held to 0..255, the product taken in double
// (the fireworks) or in float (the models' cross-fade): the two round apart.
uint32_t ScaleAlpha(uint32_t colour, double k);
uint32_t ScaleAlpha(uint32_t colour, float k);
