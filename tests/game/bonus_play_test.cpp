// A whole bonus play on the real device: the pointer circles the ball the way the arrow turns,
// and the frame is read back at the moments that show what the player sees.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/bonus/game_bonus.h"
#include "game/effect/effect_pool.h"
#include "tests/support/screen_driver.h"

namespace {

struct Region {
  int x, y, w, h;
};

class BonusPlayTest : public screentest::ScreenTest {
 protected:
  // The resident module's start loads the bursts' picture; the driver's resident is not started.
  void SetUp() override {
    screentest::ScreenTest::SetUp();
    LoadEffectTexture();
  }
  void TearDown() override {
    ReleaseEffectTextures();
    screentest::ScreenTest::TearDown();
  }
  // Which pixels of a region are the yellow of the digits (or, greener, of the arrow).
  std::vector<bool> YellowMask(const Region& r, int minGreen = 180) {
    const std::vector<uint32_t> px = Capture();
    std::vector<bool> mask;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        const uint32_t c = px[static_cast<size_t>(y) * screentest::kScreenW + x];
        mask.push_back(Channel(c, 16) > 200 && Channel(c, 8) > minGreen && Channel(c, 0) < 110);
      }
    }
    return mask;
  }
  static int Count(const std::vector<bool>& m) {
    int n = 0;
    for (bool b : m) n += b;
    return n;
  }
  static int Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // The drag: one sector further round the ball every few frames, the way the arrow turns.
  void Circle(CMod_GameBonus& m) {
    const DSRect& r = m.griddle.ball.ballRect;
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, radius = r.w * 0.3f;
    if (++frame_ % 3 == 0) angle_ += (m.griddle.ball.direction == 1 ? 1.0f : -1.0f) * std::numbers::pi_v<float> / 2;
    const int x = static_cast<int>(cx + radius * std::sin(angle_));
    const int y = static_cast<int>(cy - radius * std::cos(angle_));
    if (!pressed_) {
      Press(x, y);
      pressed_ = true;
    } else {
      Move(x, y);
    }
  }

  float angle_ = 0.0f;
  int frame_ = 0;
  bool pressed_ = false;
};

TEST_F(BonusPlayTest, APlayCirclingTheBallReachesTheTargetAndRevealsAnObject) {
  auto m = Start<CMod_GameBonus>(MOD_GAME_BONUS, 0);
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == BONUS_PLAY; }, 1200));
  Frame(*m);
  ASSERT_EQ(m->timeDisplay.codes, (std::vector<uint16_t>{3, 0, 0}));
  SaveFrame("bonus_play_30.png");
  // "30.0": the tens cell, the units cell, the decimal point, the tenths cell 49 px on.
  // (The lower part of the cells lies over the ball.)
  const Region tens{305, 19, 102, 100}, units{407, 19, 102, 100}, tenths{558, 19, 102, 100}, dot{509, 83, 48, 64};
  const auto three = YellowMask(tens), zero = YellowMask(units);
  EXPECT_GT(Count(three), 300);
  EXPECT_GT(Count(zero), 300);
  EXPECT_GT(Differ(three, zero), 200);
  EXPECT_LT(Differ(zero, YellowMask(tenths)), 40) << "both zeros look alike";
  EXPECT_GT(Count(YellowMask(dot)), 100);

  // Circle until the first direction change, then look at the arrow on each side of it.
  const DSRect ball = m->griddle.ball.ballRect;
  ASSERT_GT(ball.w, 300.0f);
  const Region arrowArea{static_cast<int>(ball.x), static_cast<int>(ball.y + ball.h * 0.25f), static_cast<int>(ball.w),
                         static_cast<int>(ball.h * 0.6f)};
  // Skimmed up to just before 25.0, then drawn frame by frame; the bursts are cleared so that
  // only the arrow is yellow there.
  const auto skimTo = [&](std::vector<uint16_t> codes) {
    return RunUntil(*m, [&] { Circle(*m); return m->timeDisplay.codes == codes; }, 400);
  };
  const auto drawToFlip = [&] {
    const int32_t from = m->griddle.ball.direction;
    return WatchUntil(*m, [&] { Circle(*m); ResetEffects(); return m->griddle.ball.direction != from; }, 20);
  };
  ASSERT_TRUE(skimTo({2, 5, 1}));
  ASSERT_TRUE(drawToFlip());
  SaveFrame("bonus_play_flip.png");
  EXPECT_EQ(m->timeDisplay.codes, (std::vector<uint16_t>{2, 5, 0}));
  EXPECT_GT(Differ(YellowMask(tens), three), 200) << "25.0 no longer shows the 3";
  EXPECT_LT(Differ(YellowMask(tenths), zero), 40);
  const auto after = YellowMask(arrowArea, 230);
  EXPECT_GE(m->count, 1);
  EXPECT_TRUE(m->griddle.ball.flipBlink.IsRunning());
  // The next change shows the arrow the other way round: the same picture mirrored.
  ASSERT_TRUE(skimTo({2, 0, 1}));
  ASSERT_TRUE(drawToFlip());
  SaveFrame("bonus_play_flip2.png");
  const auto back = YellowMask(arrowArea, 230);
  std::vector<bool> mirrored(back.size());
  for (int y = 0; y < arrowArea.h; ++y)
    for (int x = 0; x < arrowArea.w; ++x)
      mirrored[static_cast<size_t>(y * arrowArea.w + x)] = back[static_cast<size_t>(y * arrowArea.w + arrowArea.w - 1 - x)];
  EXPECT_GT(Count(after), 2000);
  EXPECT_LT(Differ(after, mirrored), Count(after) / 5) << "direction 1 shows the arrow mirrored";
  EXPECT_GT(Differ(after, back), Count(after) / 10);

  ASSERT_TRUE(RunUntil(*m, [&] { Circle(*m); return m->state == BONUS_TIME_UP; }, 2000));
  Lift();
  EXPECT_GE(m->count, 26);
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == BONUS_REACHED; }, 400));
  // Both halves have landed 1,400 ms in.
  Frames(*m, 95);
  ResetEffects();
  Frame(*m);
  SaveFrame("bonus_play_stamp.png");
  int red = 0;
  for (int y = 200; y < 540; y += 4)
    for (int x = 140; x < 900; x += 4) red += Near(Pixel(x, y), 0xFFE02020, 50);
  EXPECT_GT(red, 1000) << "the success stamp";
  // The banner comes in 2,000 ms after the reveal starts, over 600 ms.
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == BONUS_REVEAL && m->stepsInState == 2; }, 1200));
  Frames(*m, 150);
  ResetEffects();
  Frame(*m);
  SaveFrame("bonus_play_reveal.png");
  int banner = 0;
  for (int y = 40; y < 130; y += 3)
    for (int x = 240; x < 790; x += 3) banner += Near(Pixel(x, y), 0xFFE0A000, 50);
  EXPECT_GT(banner, 300) << "the banner";
  EXPECT_TRUE(m->revealModel.mesh);
  // The revealed object stands where the ball was, over the tiled background.
  EXPECT_FALSE(Near(Pixel(512, 420), Pixel(40, 420), 30));
  EXPECT_TRUE(RunUntil(*m, [&] { return !Requests().empty(); }, 800));
  // The grade follows what was revealed: kinds 2-5 give 3, 2, 1 and 4, one more as stored.
  const int32_t kind = m->griddle.ball.revealKind;
  ASSERT_GE(kind, 2);
  ASSERT_LE(kind, 5);
  const int32_t gradeOfKind[] = {3, 2, 1, 4};
  m->Release();
  EXPECT_GE(Play().bonusScore, 26);
  EXPECT_EQ(Play().bonusGrade, 1 + gradeOfKind[kind - 2]) << "reveal kind " << kind;
}

}  // namespace
