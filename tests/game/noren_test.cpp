// The curtain's cloth on the injected clock: sway steps of 16.666666 ms from the frame times,
// the shared phases (kept within one turn) and the title curtain's position animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "game/curtain/noren.h"
#include "game/curtain/noren_anime.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// z of vertex (r, column) after the sway at phases a, b, written out in double.
double ExpectedZ(int r, int column, double a, double b) {
  const double ry = -0.2 + r / 6.0;
  const double rowOffset = (ry + 0.2) * std::cos(a + r * 0.2617994) * 0.03;
  const double weight = ry >= 0 ? ry / 0.8 : 0;
  const int s = column / 5, k = column % 5;
  const double wave = std::cos(b + (6 * s + k) * 0.6731984) * 0.03;
  return s == 0 ? wave * weight + rowOffset : (wave + rowOffset) * weight;
}

class Noren : public ::testing::Test {
 protected:
  void SetUp() override { g_NorenSwayPhaseA = g_NorenSwayPhaseB = 0.0f; }
  void TearDown() override { g_NorenSwayPhaseA = g_NorenSwayPhaseB = 0.0f; }
  static int SwaysOf(CNoren& noren, float dt, int frames) {
    int sways = 0;
    for (int i = 0; i < frames; ++i) {
      const float before = g_NorenSwayPhaseA;
      noren.Step(dt);
      sways += static_cast<int>(std::lround((g_NorenSwayPhaseA - before) / 0.02f));
    }
    return sways;
  }
};

TEST_F(Noren, FrameTimesBecomeSwaysOfSixtiethsOfASecond) {
  CNoren a;
  EXPECT_EQ(SwaysOf(a, 50.0f, 1), 3);
  EXPECT_LT(a.swayAccumulator, 1e-3f);
  CNoren b;
  EXPECT_EQ(SwaysOf(b, 16.0f, 60), 57);
  CNoren c;
  EXPECT_EQ(SwaysOf(c, 16.666666f, 1), 0);  // exactly one step's time waits for more
  EXPECT_EQ(SwaysOf(c, 0.001f, 1), 1);
}

TEST_F(Noren, SwayFollowsTheSharedPhasesAndShadesByDepth) {
  CNoren a, b;
  for (int i = 0; i < 10; ++i) a.Sway();
  // b was not swayed: flat, while the phases went on with a.
  for (const auto& row : b.vertices)
    for (const auto& v : row) EXPECT_EQ(v.z, 0.0f);
  b.Sway();
  for (int r = 0; r < kNorenRows; ++r) {
    for (int c = 0; c < kNorenColumns; ++c) {
      const double z = ExpectedZ(r, c, 10 * 0.02, 10 * 0.05);
      EXPECT_NEAR(b.At(r, c).z, z, 1e-6) << r << "," << c;
      const auto grey = static_cast<uint32_t>(std::clamp(std::lround(240 - b.At(r, c).z * 1800), 0L, 255L));
      EXPECT_EQ(b.At(r, c).colour, 0xFF000000u | grey * 0x10101u);
    }
  }
  // The top row never moves; the second moves only in the first panel.
  EXPECT_EQ(b.At(0, 3).z, 0.0f);
  EXPECT_NE(b.At(1, 3).z, 0.0f);
  EXPECT_EQ(b.At(1, 8).z, 0.0f);
  // Swayed at the same phases, two curtains take one shape.
  CNoren c;
  g_NorenSwayPhaseA = 1.0f;
  g_NorenSwayPhaseB = 2.0f;
  c.Sway();
  g_NorenSwayPhaseA = 1.0f;
  g_NorenSwayPhaseB = 2.0f;
  b.Sway();
  EXPECT_EQ(std::memcmp(&b.vertices, &c.vertices, sizeof b.vertices), 0);
}

TEST_F(Noren, PhasesStayWithinOneTurnThroughADayOfSways) {
  constexpr long kDay = 24L * 3600 * 60;  // sways in a day
  for (long i = 0; i < kDay; ++i) {
    CNoren::AdvanceSwayPhases();
    ASSERT_GE(g_NorenSwayPhaseA, 0.0f);
    ASSERT_LT(g_NorenSwayPhaseA, static_cast<float>(kTwoPi));
    ASSERT_LT(g_NorenSwayPhaseB, static_cast<float>(kTwoPi));
  }
  CNoren n;
  n.Sway();
  const double a = std::fmod(kDay * 0.02, kTwoPi), b = std::fmod(kDay * 0.05, kTwoPi);
  for (int r = 0; r < kNorenRows; ++r)
    for (int c = 0; c < kNorenColumns; ++c) EXPECT_NEAR(n.At(r, c).z, ExpectedZ(r, c, a, b), 1e-5) << r << "," << c;
}

TEST_F(Noren, GridMeetsAtTheTopAndPartsBelow) {
  CNoren n;
  n.Init();  // no device: no target, the grid all the same
  // Last column of panel 0 and first of panel 1.
  EXPECT_FLOAT_EQ(n.At(0, 4).x, n.At(0, 5).x);
  EXPECT_FLOAT_EQ(n.At(1, 4).x, n.At(1, 5).x);
  EXPECT_NEAR(n.At(6, 5).x - n.At(6, 4).x, 4 * 0.007, 1e-6);
  EXPECT_FLOAT_EQ(n.At(0, 0).x, -0.5f);
  EXPECT_FLOAT_EQ(n.At(6, 14).y, 0.5f);
  EXPECT_EQ(n.At(3, 3).colour, 0xFFFFFFFFu);
}

TEST(NorenAnime, OpensByDroppingTwoHundredPixelsAndCloses) {
  CNorenAnime a;
  a.SetPosition(0xFFFFFFFF, 0, kNorenRestY);
  DSRect4 r{};
  EXPECT_TRUE(a.GetTouchRect(r));
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.right, 884);
  EXPECT_EQ(r.bottom, 242);
  a.SetOpen(true, 400);
  EXPECT_FALSE(a.GetTouchRect(r));  // moving
  EXPECT_EQ(r.bottom, 442);
  a.Update(200);
  EXPECT_FLOAT_EQ(a.noren.rect.y, -290.0f);
  a.Update(250);
  EXPECT_FLOAT_EQ(a.noren.rect.y, -190.0f);
  EXPECT_TRUE(a.GetTouchRect(r));
  a.SetOpen(true, 400);  // already open: nothing
  EXPECT_TRUE(a.GetTouchRect(r));
  a.SetOpen(false, 400);
  a.Update(500);
  EXPECT_FLOAT_EQ(a.noren.rect.y, kNorenRestY);
  EXPECT_EQ(a.open, 0u);
}

}  // namespace
