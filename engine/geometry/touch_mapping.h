#pragma once
// Raw touch-panel coordinates to screen pixels through the four-corner calibration.
#include <cstdint>

#include "engine/geometry/touch_calibration.h"

// Bilinear between the corners' screen positions; the raw range comes from the top-left,
// top-right and bottom-left corners (a zero range counts as position 0). The result is clamped
// to the screen, 0..1024 x 0..768 as the identity calibration's corners span it; corners, raw or
// screen, that enclose no area map as the identity calibration does.
void MapTouchPoint(const DSTouchCalibration& cal, int32_t& x, int32_t& y);
