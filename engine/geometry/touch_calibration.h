#pragma once
// The four-corner touch-panel calibration, as stored in the settings record.
#include <cstddef>
#include <cstdint>

#include "engine/app/screen.h"

struct DSTouchCorner {
  int32_t rawX;
  int32_t rawY;
  int32_t screenX;
  int32_t screenY;
};

// Corners in the order top-left, top-right, bottom-left, bottom-right.
struct DSTouchCalibration {
  DSTouchCorner corner[4];
};

static_assert(sizeof(DSTouchCorner) == 16);
static_assert(sizeof(DSTouchCalibration) == 64);
static_assert(offsetof(DSTouchCalibration, corner) == 0);

// Identity calibration: raw coordinates are screen pixels of the back buffer.
inline constexpr DSTouchCalibration kIdentityTouchCalibration = {{
    {0, 0, 0, 0},
    {kScreenWidth, 0, kScreenWidth, 0},
    {0, kScreenHeight, 0, kScreenHeight},
    {kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight}}};
