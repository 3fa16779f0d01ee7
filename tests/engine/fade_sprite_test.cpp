#include <gtest/gtest.h>

#include "engine/sprite/fade_sprite.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

struct FadeSprite : testing::Test {
  void SetUp() override { fade.SetFullScreen(); }
  // Frames 16 ms apart, as the screens draw them (longer gaps would count as hitches).
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 16) {
      plat::testclock::Advance(16);
      fade.CurrentColour();
    }
  }
  ScopedTestClock clock_{5000};
  CDS_FadeSprite fade;
};

TEST_F(FadeSprite, FullScreenIsTransparentBlack) {
  EXPECT_FLOAT_EQ(fade.vtx[3].x, 1023.5f);
  EXPECT_FLOAT_EQ(fade.vtx[3].y, 767.5f);
  EXPECT_EQ(fade.vtx[0].colour, 0u);
  EXPECT_FALSE(fade.timer.IsRunning());
}

TEST_F(FadeSprite, FadesFromTheColourOnScreen) {
  fade.FadeTo(0xFF000000, 500);
  EXPECT_EQ(fade.startColour, 0x00000000u);
  EXPECT_EQ(fade.vtx[0].colour, 0xFF000000u);
  Run(256);
  EXPECT_EQ(fade.CurrentColour(), 0x82000000u);  // 256 of 500 ms: alpha trunc(255 x 0.512)
  Run(240);
  plat::testclock::Advance(4);
  EXPECT_EQ(fade.CurrentColour(), 0xFF000000u);
  EXPECT_TRUE(fade.timer.IsRunning());  // exactly at the end: one more look stops it
  plat::testclock::Advance(16);
  fade.CurrentColour();
  EXPECT_FALSE(fade.timer.IsRunning());

  // Half-way back out, a fade to white starts from the grey on screen.
  fade.FadeTo(0x00000000, 320);
  Run(160);
  const uint32_t shown = fade.CurrentColour();
  EXPECT_EQ(shown, 0x80000000u);  // 255 + trunc(-127.5)
  fade.FadeTo(0xFFFFFFFF, 100);
  EXPECT_EQ(fade.startColour, shown);

  // Fading to the colour already shown stops the fade.
  Run(48);
  fade.FadeTo(fade.CurrentColour(), 100);
  EXPECT_FALSE(fade.timer.IsRunning());
}

TEST_F(FadeSprite, FadingInFromNothingKeepsTheTint) {
  fade.FadeTo(0xFFFF8000, 200);
  EXPECT_EQ(fade.startColour, 0x00FF8000u);
  Run(96);
  EXPECT_EQ(fade.CurrentColour(), 0x7AFF8000u);

  fade.FadeTo(0x40102030, 0);
  EXPECT_FALSE(fade.timer.IsRunning());
  EXPECT_EQ(fade.startColour, 0x40102030u);
  EXPECT_EQ(fade.vtx[2].colour, 0x40102030u);
}

}  // namespace
