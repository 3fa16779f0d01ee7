// The serving trays: a served ball's flight and arc, the swap when the sixth has landed (event 3
// once), balls served meanwhile, a seventh ball, the touch events and holding the leaving tray.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sound/sound_ids.h"
#include "tests/game/griddle_fixture.h"

namespace {

using griddletest::GriddleTest;

class FuneTray : public GriddleTest {
 protected:
  void SetUp() override {
    GriddleTest::SetUp();
    if (IsSkipped()) return;
    trays().listener = &recorder;
  }
  CFuneTrayHolder& trays() { return game->trays; }
  void Run(int ms) {
    for (int t = 0; t < ms; t += 16) {
      plat::testclock::Advance(16);
      if (g_SoundManager) g_SoundManager->Update();
      trays().Update(16.5f);
    }
  }
  void Serve(int hole) {
    float p[3], size = 0;
    griddle().GetHoleInfo(static_cast<uint32_t>(hole), p, &size);
    trays().AddServedBall(p, size);
  }
};

TEST_F(FuneTray, BallFliesFromItsHoleAfterAShortDelayAlongTheArc) {
  // Five units from the tray's place: 200 + 15 x 5 ms after the 150 ms delay.
  const float p[3] = {10.0f - 3.0f, 0.0f, -1.45f - 4.0f};
  ClearSounds();
  trays().AddServedBall(p, 75.0f);
  CFUNEKuru& b = trays().Receiving().balls[0];
  EXPECT_FLOAT_EQ(b.clock.duration, 275.0f);
  EXPECT_FLOAT_EQ(b.clock.elapsed, -150.0f);
  EXPECT_FLOAT_EQ(b.startValue, 1.5f);
  EXPECT_EQ(trays().Receiving().count, 1u);
  Run(250);
  EXPECT_EQ(CountSound(SE_BALL_IN_TRAY), 1);  // 200 ms after the serve
  // The arc: half-way it is 3 up, 2 further in z and 30 % larger.
  float pos[3], value = 0;
  b.Interpolate(0.5f, pos, &value);
  EXPECT_NEAR(pos[0], (p[0] + b.targetPosition[0]) / 2, 1e-4f);
  EXPECT_NEAR(pos[1], (p[1] + b.targetPosition[1]) / 2 + 3.0f, 1e-4f);
  EXPECT_NEAR(pos[2], (p[2] + b.targetPosition[2]) / 2 + 2.0f, 1e-4f);
  EXPECT_NEAR(value, (1.5f + 1.0f) / 2 * 1.3f, 1e-4f);
  Run(300);
  EXPECT_FALSE(b.clock.IsActive());
  EXPECT_FLOAT_EQ(b.position[0], 10.0f - 0.75f);
  EXPECT_NEAR(b.position[2], -1.45f + 1.5f, 1e-5f);
  EXPECT_FLOAT_EQ(b.scale[0], 1.0f);
}

TEST_F(FuneTray, SixthBallLandsThenTheTraysSwapOnce) {
  for (int i = 0; i < 6; ++i) Serve(i);
  EXPECT_EQ(trays().swapping, 1);
  EXPECT_FLOAT_EQ(trays().Other().tray.targetPosition[2], -10.45f);  // parked behind
  // A ball served before the sixth lands goes to the parked tray.
  Serve(10);
  EXPECT_EQ(trays().Other().count, 1u);
  EXPECT_EQ(recorder.Count(TRAY_EVENT_REPLACED), 0);
  // The sixth is in its start delay and flight: no swap yet.
  Run(100);
  EXPECT_EQ(recorder.Count(TRAY_EVENT_REPLACED), 0);
  Run(800);
  EXPECT_EQ(recorder.Count(TRAY_EVENT_REPLACED), 1);
  EXPECT_EQ(trays().swapping, 0);
  EXPECT_EQ(trays().Receiving().count, 1u);  // the parked tray with its ball comes in
  EXPECT_EQ(trays().Other().count, 6u);
  Run(3000);
  EXPECT_EQ(recorder.Count(TRAY_EVENT_REPLACED), 1);
  // The full tray left to the right with its balls; the new one is in place.
  EXPECT_FLOAT_EQ(trays().Other().tray.position[0], 14.2f);
  EXPECT_FLOAT_EQ(trays().Other().balls[0].position[0], 14.2f - 0.75f);
  EXPECT_FLOAT_EQ(trays().Receiving().tray.position[2], -1.45f);
}

TEST_F(FuneTray, ATrayAskedForASeventhBallEmptiesFirst) {
  CFuneTray& t = trays().Receiving();
  const float p[3] = {0, 0, 0};
  for (int i = 0; i < 6; ++i) trays().AddBall(t, p, 75.0f);
  EXPECT_EQ(t.count, 6u);
  trays().AddBall(t, p, 75.0f);
  EXPECT_EQ(t.count, 1u);
  EXPECT_FALSE(t.balls[5].clock.IsActive());
  EXPECT_TRUE(t.balls[0].clock.IsActive());
}

TEST_F(FuneTray, LeavingTrayCanBeHeldDuringItsRest) {
  EXPECT_FALSE(trays().CanHoldLeavingTray());
  for (int i = 0; i < 6; ++i) Serve(i);
  Run(900);
  ASSERT_EQ(recorder.Count(TRAY_EVENT_REPLACED), 1);
  CFuneTray& leaving = trays().Other();
  CFuneTray& incoming = trays().Receiving();
  ASSERT_TRUE(leaving.InStartDelay());
  // More than 1 s of the 2 s rest left: held without a change.
  const float before = leaving.tray.clock.elapsed;
  EXPECT_TRUE(trays().CanHoldLeavingTray());
  EXPECT_FLOAT_EQ(leaving.tray.clock.elapsed, before);
  Run(1200);
  EXPECT_TRUE(trays().CanHoldLeavingTray());
  EXPECT_FLOAT_EQ(leaving.tray.clock.elapsed, -1000.0f);
  EXPECT_FLOAT_EQ(incoming.tray.clock.elapsed, -1300.0f);
  // Touches: the leaving tray while it rests or moves, else the receiving one.
  leaving.UpdateScreenRect(true);
  const DSRect r = leaving.screenRect;
  ASSERT_GT(r.w, 0.0f);
  trays().HandleTouch(DSPoint{r.x + r.w / 2, r.y + r.h / 2});
  EXPECT_EQ(recorder.Count(TRAY_EVENT_LEAVING_TOUCHED), 1);
  EXPECT_EQ(recorder.Count(TRAY_EVENT_RECEIVING_TOUCHED), 0);
  Run(2000);
  ASSERT_FALSE(leaving.tray.clock.IsActive());
  EXPECT_FALSE(trays().CanHoldLeavingTray());
  incoming.UpdateScreenRect(true);
  const DSRect in = incoming.screenRect;
  trays().HandleTouch(DSPoint{in.x + in.w / 2, in.y + in.h / 2});
  EXPECT_EQ(recorder.Count(TRAY_EVENT_RECEIVING_TOUCHED), 1);
  trays().HandleTouch(DSPoint{5, 5});
  EXPECT_EQ(recorder.Count(TRAY_EVENT_RECEIVING_TOUCHED), 1);
}

TEST_F(FuneTray, BurstShowsItsPicturesByKind) {
  CFuneTray& t = trays().Receiving();
  t.ShowBurst(1, 300);
  int active = 0;
  for (const CFuneBurstSpr& s : t.sprites) active += s.IsShown();
  EXPECT_EQ(active, 3);
  EXPECT_GT(t.sprites[0].dest.w, 0.0f);
  t.ShowBurst(2, 300);
  active = 0;
  for (const CFuneBurstSpr& s : t.sprites) active += s.IsShown();
  EXPECT_EQ(active, 5);
  t.ShowBurst(0, 0);
  active = 0;
  for (const CFuneBurstSpr& s : t.sprites) active += s.IsShown();
  EXPECT_EQ(active, 0);
}

}  // namespace
