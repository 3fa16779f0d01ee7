#include "engine/geometry/colour.h"

#include <algorithm>
#include <cmath>

namespace {

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

uint32_t LerpColor(float t, uint32_t from, uint32_t to) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = Channel(from, shift);
    const int b = Channel(to, shift);
    const int v = std::clamp(a + static_cast<int>(static_cast<float>(b - a) * t), 0, 255);
    out |= static_cast<uint32_t>(v) << shift;
  }
  return out;
}

uint32_t ModulateColor(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t v = (static_cast<uint32_t>(Channel(a, shift) + 1) * Channel(b, shift)) >> 8;
    out |= v << shift;
  }
  return out;
}

uint32_t WithAlpha(uint32_t colour, float alpha) {
  const float a = std::clamp(std::trunc(alpha), 0.0f, 255.0f);
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
}

uint32_t ScaleAlpha(uint32_t colour, double k) {
  const double a = std::clamp(std::trunc(static_cast<double>(colour >> 24) * k), 0.0, 255.0);
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
}

uint32_t ScaleAlpha(uint32_t colour, float k) {
  const float a = static_cast<float>(colour >> 24) * k;
  const auto alpha = static_cast<uint32_t>(std::clamp(static_cast<int>(a), 0, 255));
  return (colour & 0x00FFFFFFu) | alpha << 24;
}
