#include "engine/geometry/touch_mapping.h"

#include <cmath>

#include "engine/app/screen.h"

namespace {

float Fraction(int32_t v, int32_t from, int32_t to) {
  const int64_t range = int64_t{to} - from;
  if (range == 0) return 0.0f;
  return static_cast<float>(int64_t{v} - from) / static_cast<float>(range);
}

float Lerp(int32_t a, int32_t b, float t) {
  return static_cast<float>(a) + static_cast<float>(int64_t{b} - a) * t;
}

// Twice the signed area of the quadrilateral top-left, top-right, bottom-right, bottom-left
// (the cross product of its diagonals).
double QuadArea(const DSTouchCorner (&c)[4], int32_t DSTouchCorner::*x, int32_t DSTouchCorner::*y) {
  const double d1x = double(c[3].*x) - c[0].*x, d1y = double(c[3].*y) - c[0].*y;
  const double d2x = double(c[2].*x) - c[1].*x, d2y = double(c[2].*y) - c[1].*y;
  return d1x * d2y - d1y * d2x;
}

// Corners that enclose no area (a zeroed or damaged record) would send every touch to one
// line or point: the panel is read uncalibrated instead.
bool IsDegenerate(const DSTouchCalibration& cal) {
  return QuadArea(cal.corner, &DSTouchCorner::rawX, &DSTouchCorner::rawY) == 0.0 ||
         QuadArea(cal.corner, &DSTouchCorner::screenX, &DSTouchCorner::screenY) == 0.0;
}

// Rounded and kept within the span of the identity calibration's corners (0..size) before the
// conversion, whatever the corners gave (fmax and fmin also turn a NaN into 0).
int32_t ToScreen(float v, int32_t size) {
  return static_cast<int32_t>(std::fmin(std::fmax(std::floor(v + 0.5f), 0.0f), static_cast<float>(size)));
}

}  // namespace

void MapTouchPoint(const DSTouchCalibration& calibration, int32_t& x, int32_t& y) {
  const DSTouchCalibration& cal = IsDegenerate(calibration) ? kIdentityTouchCalibration : calibration;
  const DSTouchCorner& tl = cal.corner[0];
  const DSTouchCorner& tr = cal.corner[1];
  const DSTouchCorner& bl = cal.corner[2];
  const DSTouchCorner& br = cal.corner[3];
  const float u = Fraction(x, tl.rawX, tr.rawX);
  const float v = Fraction(y, tl.rawY, bl.rawY);
  const float top = Lerp(tl.screenX, tr.screenX, u);
  const float bottom = Lerp(bl.screenX, br.screenX, u);
  const float sx = top + (bottom - top) * v;
  const float left = Lerp(tl.screenY, bl.screenY, v);
  const float right = Lerp(tr.screenY, br.screenY, v);
  const float sy = left + (right - left) * u;
  x = ToScreen(sx, kScreenWidth);
  y = ToScreen(sy, kScreenHeight);
}
