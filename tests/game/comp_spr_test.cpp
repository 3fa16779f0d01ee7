#include "game/bonus/comp_spr.h"

#include <gtest/gtest.h>

namespace {

// The stamp lands in the first 60 % of its time and wobbles its size over the last half.
TEST(CompSpr, ModeOneLandsEarlyAndWobbles) {
  CDS_CompSpr s;
  s.mode = 1;
  s.SetTarget(0xFFFFFFFF, 100, 50, 1.0f, 0.0f);
  s.startX = 0;
  s.startY = 0;
  s.startScale = 5.0f;
  s.startAngle = 2.0f;
  s.startColour = 0x00FFFFFF;
  struct Case { float t, x, scale, angle; uint32_t alpha; };
  const Case cases[] = {
      {0.3f, 50, 3.0f + 0.15f, 1.0f, 0x7F},  // a = 0.5, b = 1: 0.15 - 0.3 sin(5 pi)
      {0.85f, 100, 1.0f + 0.135f, 0.0f, 0xFF},  // b = 0.3: 0.3 x (0.15 + 0.3)
      {0.95f, 100, 1.0f - 0.015f, 0.0f, 0xFF},  // b = 0.1: 0.1 x (0.15 - 0.3)
      {1.0f, 100, 1.0f, 0.0f, 0xFF},
  };
  for (const Case& c : cases) {
    DSPoint p;
    float scale = 0, angle = 0;
    uint32_t colour = 0;
    s.Interpolate(c.t, p, scale, angle, colour);
    EXPECT_NEAR(p.x, c.x, 1e-3) << "t " << c.t;
    EXPECT_NEAR(p.y, c.x / 2, 1e-3) << "t " << c.t;
    EXPECT_NEAR(scale, c.scale, 1e-4) << "t " << c.t;
    EXPECT_NEAR(angle, c.angle, 1e-5) << "t " << c.t;
    EXPECT_EQ(colour >> 24, c.alpha) << "t " << c.t;
  }
  // Mode 0 is the plain straight tween.
  s.mode = 0;
  DSPoint p;
  float scale = 0, angle = 0;
  uint32_t colour = 0;
  s.Interpolate(0.3f, p, scale, angle, colour);
  EXPECT_NEAR(p.x, 30.0f, 1e-3);
  EXPECT_NEAR(scale, 5.0f - 4.0f * 0.3f, 1e-4);
}

}  // namespace
