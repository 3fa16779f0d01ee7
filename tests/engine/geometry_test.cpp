#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/geometry/rect.h"
#include "engine/geometry/scalar.h"
#include "engine/geometry/touch_mapping.h"
#include "engine/geometry/tween_timer.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

TEST(HitTest, RectangleEdgesAndEllipseAxes) {
  const DSRect r{10, 20, 30, 40};
  const struct {
    DSPoint p;
    bool inRect;
  } rectCases[] = {
      {{10, 20}, true},      // top-left corner
      {{39.9f, 59.9f}, true},
      {{40, 30}, false},     // right edge
      {{20, 60}, false},     // bottom edge
      {{9.9f, 30}, false},
  };
  for (const auto& c : rectCases) EXPECT_EQ(IsPointInRect(r, c.p), c.inRect) << c.p.x << "," << c.p.y;

  const DSRect e{0, 0, 100, 50};
  EXPECT_TRUE(IsPointInEllipse(e, {0, 25}));    // left end of the long axis
  EXPECT_TRUE(IsPointInEllipse(e, {100, 25}));
  EXPECT_TRUE(IsPointInEllipse(e, {50, 0}));    // top end of the short axis
  EXPECT_TRUE(IsPointInEllipse(e, {50, 50}));
  EXPECT_FALSE(IsPointInEllipse(e, {5, 5}));    // inside the rectangle, outside the ellipse
}

TEST(Colour, LerpAndModulate) {
  EXPECT_EQ(LerpColor(0.0f, 0x00000000, 0xFF000000), 0x00000000u);
  EXPECT_EQ(LerpColor(1.0f, 0x00000000, 0xFF000000), 0xFF000000u);
  EXPECT_EQ(LerpColor(0.5f, 0xFF000000, 0x00FF8040), 0x807F4020u);  // truncated toward the start
  EXPECT_EQ(LerpColor(2.0f, 0x00000010, 0x00000080), 0x000000F0u);
  EXPECT_EQ(LerpColor(3.0f, 0x00000010, 0x00000080), 0x000000FFu);  // clamped
  EXPECT_EQ(ModulateColor(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(ModulateColor(0xFF123456, 0xFFFFFFFF), 0xFF123456u);
  EXPECT_EQ(ModulateColor(0x80FFFFFF, 0xFF804020), 0x80804020u);
  EXPECT_EQ(ModulateColor(0xFFFFFFFF, 0x00000000), 0x00000000u);
}

TEST(Colour, AlphaAndGreyForms) {
  EXPECT_EQ(AlphaWhite(0x80), 0x80FFFFFFu);
  EXPECT_EQ(AlphaWhite(0), kClearWhite);
  EXPECT_EQ(OpaqueGrey(0x40), 0xFF404040u);
  EXPECT_EQ(OpaqueGrey(255), kWhite);
  // The alpha is truncated and held to 0..255; the colour's other channels stay.
  EXPECT_EQ(WithAlpha(0x12345678, 127.9f), 0x7F345678u);
  EXPECT_EQ(WithAlpha(0x12345678, -3.0f), 0x00345678u);
  EXPECT_EQ(WithAlpha(0x12345678, 300.0f), 0xFF345678u);
  EXPECT_EQ(ScaleAlpha(0xFF345678, 0.5), 0x7F345678u);
  EXPECT_EQ(ScaleAlpha(0x80345678, 4.0), 0xFF345678u);
  EXPECT_EQ(ScaleAlpha(0x80345678, -1.0), 0x00345678u);
  // 200 x 0.145 is just under 29 in double; the product taken in float would give 29.
  EXPECT_EQ(ScaleAlpha(0xC8345678, 0.145), 0x1C345678u);
}

TEST(Clamp01, HoldsToTheUnitRange) {
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(std::numeric_limits<float>::infinity()), 1.0f);
  // A degenerate shape's coverage (0 / 0) draws nothing.
  EXPECT_EQ(Clamp01(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(InverseLerpClamped, EitherOrderAndEqualEnds) {
  EXPECT_FLOAT_EQ(InverseLerpClamped(5, 10, 0), 0.5f);
  EXPECT_FLOAT_EQ(InverseLerpClamped(15, 10, 0), 0.0f);
  EXPECT_FLOAT_EQ(InverseLerpClamped(-1, 10, 0), 1.0f);
  EXPECT_FLOAT_EQ(InverseLerpClamped(2.5f, 0, 10), 0.25f);
  EXPECT_FLOAT_EQ(InverseLerpClamped(3, 3, 3), 1.0f);
  EXPECT_FLOAT_EQ(InverseLerpClamped(4, 3, 3), 0.0f);
}

class TweenTimerTest : public ::testing::Test {
 protected:
  ScopedTestClock clock_{1000};

  // Elapsed time after each frame gap, read with GetElapsed (which updates).
  std::vector<uint32_t> Run(STTweenTimer& t, const std::vector<uint32_t>& gaps) {
    std::vector<uint32_t> out;
    for (uint32_t g : gaps) {
      plat::testclock::Advance(g);
      out.push_back(t.GetElapsed());
    }
    return out;
  }
};

TEST_F(TweenTimerTest, HitchSequences) {
  const struct {
    const char* name;
    std::vector<uint32_t> gaps;
    std::vector<uint32_t> elapsed;
    uint16_t step, level;
  } cases[] = {
      {"normal frames", {16, 16, 16}, {16, 32, 48}, 16, 0},
      {"one hitch", {16, 100}, {16, 48}, 32, 1},
      {"hitches then a frame within twice the step", {16, 100, 100, 100}, {16, 48, 112, 212}, 32, 1},
      {"long hitches reach level 3", {300, 300, 300, 300}, {32, 96, 224, 524}, 128, 3},
      // Normal frames after level 3 step back down one level each.
      {"level 3 steps back down", {300, 300, 300, 16, 16, 16}, {32, 96, 224, 240, 256, 272}, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STTweenTimer t;
    t.Start(100000);
    EXPECT_EQ(Run(t, c.gaps), c.elapsed);
    EXPECT_EQ(t.step, c.step);
    EXPECT_EQ(t.level, c.level);
  }
}

TEST_F(TweenTimerTest, LevelThreeRecoversAStepAtATime) {
  STTweenTimer t;
  t.Start(100000);
  Run(t, {300, 300, 300});
  ASSERT_EQ(t.level, 3);
  Run(t, {16});
  EXPECT_EQ(t.level, 2);
  EXPECT_EQ(t.step, 64);
  // Hitch compensation works again: 300 > 2 x 64.
  const uint32_t before = t.last - t.start;
  plat::testclock::Advance(300);
  EXPECT_EQ(t.GetElapsed() - before, 128u);
}

TEST_F(TweenTimerTest, EndOfRangeAndProgress) {
  STTweenTimer t;
  t.Start(64);
  plat::testclock::Advance(16);
  EXPECT_FLOAT_EQ(t.GetProgress(), 0.25f);
  EXPECT_EQ(t.GetRemaining(), 48u);
  for (int i = 0; i < 3; ++i) {
    plat::testclock::Advance(16);
    t.Update();
  }
  EXPECT_FLOAT_EQ(t.GetProgress(), 1.0f);  // exactly at the end: still running
  EXPECT_TRUE(t.IsRunning());
  plat::testclock::Advance(16);
  EXPECT_EQ(t.GetElapsed(), 64u);  // past the end: the duration once
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.GetElapsed(), 0u);
  EXPECT_FLOAT_EQ(t.GetProgress(), 1.0f);
  EXPECT_EQ(t.GetRemaining(), 0u);

  STTweenTimer loop;
  loop.Start(100);
  plat::testclock::Advance(16);
  loop.Update();
  plat::testclock::Advance(16);
  loop.Update();
  for (int i = 0; i < 14; ++i) {
    plat::testclock::Advance(16);
    loop.Update();
  }
  // 256 ms in: 56 into the third cycle.
  EXPECT_FLOAT_EQ(loop.GetLoopProgress(), 0.56f);
  EXPECT_TRUE(loop.IsRunning());
}

TEST_F(TweenTimerTest, TweenFloatMoves) {
  STTweenFloat f;
  f.MoveTo(10.0f, 0);  // 0 ms per unit: jumps
  EXPECT_FLOAT_EQ(f.GetValue(), 10.0f);
  f.MoveTo(20.0f, 8);  // 10 units x 8 ms = 80 ms
  EXPECT_EQ(f.timer.duration, 80u);
  plat::testclock::Advance(16);
  EXPECT_FLOAT_EQ(f.GetValue(), 12.0f);
  f.MoveTo(0.0f, 4);  // from 12: 48 ms
  EXPECT_FLOAT_EQ(f.current, 12.0f);
  EXPECT_EQ(f.timer.duration, 48u);
  plat::testclock::Advance(16);
  plat::testclock::Advance(16);
  f.timer.Update();
  plat::testclock::Advance(16);
  f.timer.Update();
  plat::testclock::Advance(16);
  EXPECT_FLOAT_EQ(f.GetValue(), 0.0f);
}

TEST(MapTouchPoint, IdentitySkewedAndDegenerate) {
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {512, 384}, {1023, 767}}) {
    int32_t mx = x, my = y;
    MapTouchPoint(kIdentityTouchCalibration, mx, my);
    EXPECT_EQ(mx, x);
    EXPECT_EQ(my, y);
  }

  // Raw range 100..900 x 50..650 onto a skewed screen quadrilateral.
  const DSTouchCalibration skew{{{100, 50, 0, 0}, {900, 50, 1000, 20}, {100, 650, 40, 700}, {900, 650, 1024, 768}}};
  const struct {
    int32_t x, y, sx, sy;
  } cases[] = {
      {100, 50, 0, 0},
      {900, 50, 1000, 20},
      {100, 650, 40, 700},
      {900, 650, 1024, 768},
      // Centre: u = v = 0.5; X = mean of (500, 532) = 516; Y = mean of (350, 394) = 372.
      {500, 350, 516, 372},
  };
  for (const auto& c : cases) {
    int32_t x = c.x, y = c.y;
    MapTouchPoint(skew, x, y);
    EXPECT_EQ(x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(y, c.sy) << c.x << "," << c.y;
  }

  // Top-left and top-right raw x equal: u = 0, X comes from the left-hand corners only.
  DSTouchCalibration flat = skew;
  flat.corner[1].rawX = flat.corner[0].rawX;
  int32_t x = 700, y = 350;
  MapTouchPoint(flat, x, y);
  EXPECT_EQ(x, 20);   // 0 + (40 - 0) x 0.5
  EXPECT_EQ(y, 350);  // left edge: 0 + 700 x 0.5
}

// A calibration read from a damaged record: whatever its corners, the point lands on the screen
// (0..1024 x 0..768, the identity's corners), and corners that enclose no area map as the
// identity does.
TEST(MapTouchPoint, DamagedCalibrationStaysOnTheScreen) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const DSTouchCalibration steep{{{0, 0, 0, 0}, {1, 0, kMax, kMin}, {0, 1, kMin, kMax}, {1, 1, kMax, kMax}}};
  const DSTouchCalibration zero{};
  const DSTouchCalibration rawOnALine{{{0, 0, 0, 0}, {100, 100, 1024, 0}, {200, 200, 0, 768}, {300, 300, 1024, 768}}};
  const DSTouchCalibration screenOnALine{{{0, 0, 5, 5}, {1024, 0, 500, 500}, {0, 768, 100, 100}, {1024, 768, 9, 9}}};
  const struct {
    const char* what;
    const DSTouchCalibration& cal;
    int32_t x, y, sx, sy;
  } cases[] = {
      {"identity, off the screen", kIdentityTouchCalibration, -5, 900, 0, 768},
      {"identity, far off", kIdentityTouchCalibration, kMax, kMin, 1024, 0},
      {"steep, beyond the right", steep, 1023, 0, 1024, 0},
      {"steep, beyond the bottom", steep, 0, 767, 0, 768},
      {"steep, far off", steep, kMin, kMax, 0, 0},
      {"all zero", zero, 512, 384, 512, 384},
      {"all zero, corner", zero, 1023, 767, 1023, 767},
      {"all zero, off the screen", zero, 2000, -3, 1024, 0},
      {"raw corners on a line", rawOnALine, 300, 40, 300, 40},
      {"screen corners on a line", screenOnALine, 700, 600, 700, 600},
  };
  for (const auto& c : cases) {
    int32_t x = c.x, y = c.y;
    MapTouchPoint(c.cal, x, y);
    EXPECT_EQ(x, c.sx) << c.what;
    EXPECT_EQ(y, c.sy) << c.what;
  }
}

}  // namespace
