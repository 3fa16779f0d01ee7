// The touch adjust screen on the injected clock: its entry and fades, the order of the marks,
// the hold and release rules, and the calibration it saves.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "engine/geometry/touch_mapping.h"
#include "operator_test_support.h"
#include "system/operator/adjust_mode.h"
#include "system/services/cabinet_services.h"

namespace {

class AdjustTest : public optest::OperatorTest {
 protected:
  void SetUp() override {
    OperatorTest::SetUp();
    screen = std::make_unique<CMod_AdjustMode>(&g_App, 0);
    screen->id = MOD_ADJUST_MODE;
    ASSERT_TRUE(screen->Init());
  }
  void TearDown() override {
    if (screen) screen->Release();
    screen.reset();
    OperatorTest::TearDown();
  }
  void Step(int n = 1) { Frames(*screen, n); }
  // Runs frames until the screen shows its first mark.
  void ToFirstTarget() {
    for (int i = 0; i < 200 && screen->state != ADJ_TOP_LEFT; ++i) Step();
    ASSERT_EQ(screen->state, ADJ_TOP_LEFT);
  }
  void Touch(int32_t x, int32_t y) {
    pointer.x = x;
    pointer.y = y;
    pointer.down = 1;
  }
  void Lift(int32_t x, int32_t y) {
    pointer.x = x;
    pointer.y = y;
    pointer.down = 0;
  }
  // Touches (x, y) and holds it still for `steps` steps after the first, then lifts it at
  // (x + dx, y).
  void HoldAndLift(int32_t x, int32_t y, int steps, int32_t dx = 0) {
    Touch(x, y);
    Step(1 + steps);
    Lift(x + dx, y);
    Step();
  }
  int VisibleTarget() const {
    int visible = -1;
    for (int i = 0; i < 4; ++i)
      if (screen->targets[i].visible) visible = visible == -1 ? i : 99;
    return visible;
  }
  uint32_t ColourOf(int corner) const { return screen->targets[corner].vtx[0].colour; }

  std::unique_ptr<CMod_AdjustMode> screen;
};

TEST_F(AdjustTest, EntersBlackFadesInAndWaitsBeforeTheFirstMark) {
  // Constructing the screen hid the module menu panel; Release gives the word back.
  EXPECT_EQ(host.optionWord, 0x13004u);
  Step();
  EXPECT_EQ(host.slides, (std::vector<int32_t>{0}));
  ASSERT_EQ(host.fades.size(), 1u);
  EXPECT_EQ(host.fades[0].colour, 0xFF000000u);
  EXPECT_EQ(host.fades[0].ms, 0u);
  Step();
  ASSERT_EQ(host.fades.size(), 2u);
  EXPECT_EQ(host.fades[1].colour >> 24, 0u);
  EXPECT_EQ(host.fades[1].ms, 300u);
  const uint32_t fadeStart = plat::TimeGetTime();
  ToFirstTarget();
  // 300 ms of fade, then the 500 ms wait.
  EXPECT_GE(plat::TimeGetTime() - fadeStart, 800u);
  EXPECT_LE(plat::TimeGetTime() - fadeStart, 800u + 3 * 16);
  Step();
  EXPECT_EQ(VisibleTarget(), 0);
  screen->Release();
  screen.reset();
  EXPECT_EQ(host.optionWord, 0x13006u);
}

// The marks come top-left, top-right, bottom-right, bottom-left; each reading becomes the raw
// pair of its corner, and the saved calibration maps every reading onto its mark.
TEST_F(AdjustTest, FourMarksSaveACalibrationMappingReadingsToTargets) {
  CCabinetServices services;
  ScopedGlobal<CCabinetServices*> published(g_CabinetServices, &services);
  struct Mark {
    int corner;
    int32_t rawX, rawY;
  };
  // A panel's readings of the four marks form a rectangle.
  const Mark marks[] = {{0, 61, 44}, {1, 950, 44}, {3, 950, 700}, {2, 61, 700}};
  ToFirstTarget();
  Step();
  for (const Mark& m : marks) {
    EXPECT_EQ(VisibleTarget(), m.corner);
    HoldAndLift(m.rawX, m.rawY, 60);
    Step();  // the next state's first step
  }
  EXPECT_EQ(screen->state, ADJ_MEASURED);
  Step();
  EXPECT_EQ(screen->state, ADJ_SAVE);
  const DSTouchCalibration& saved = host.info.record.touchCalibration;
  for (const Mark& m : marks) {
    const DSTouchCorner& c = saved.corner[m.corner];
    EXPECT_EQ(c.rawX, m.rawX);
    EXPECT_EQ(c.rawY, m.rawY);
    EXPECT_EQ(c.screenX, kAdjustTargets[m.corner].x);
    EXPECT_EQ(c.screenY, kAdjustTargets[m.corner].y);
    int32_t x = m.rawX, y = m.rawY;
    MapTouchPoint(saved, x, y);
    EXPECT_EQ(x, kAdjustTargets[m.corner].x) << m.corner;
    EXPECT_EQ(y, kAdjustTargets[m.corner].y) << m.corner;
  }
  EXPECT_EQ(std::memcmp(&g_CabinetServices->calibration, &saved, sizeof saved), 0);
  ASSERT_FALSE(host.fades.empty());
  EXPECT_EQ(host.fades.back().colour, 0xFF000000u);
  EXPECT_EQ(host.fades.back().ms, 300u);
  EXPECT_EQ(Requested(), 0);
  Step(20);
  EXPECT_EQ(Requested(), MOD_TITLE);
}

TEST_F(AdjustTest, HoldAndReleaseRules) {
  ToFirstTarget();
  Step();
  EXPECT_EQ(ColourOf(0), kAdjustBlinkColour);
  // 59 still steps are not enough.
  HoldAndLift(40, 40, 59);
  EXPECT_EQ(screen->state, ADJ_TOP_LEFT);
  EXPECT_EQ(screen->held, 0);
  // Red while counting, green once held.
  Touch(40, 40);
  Step(2);
  EXPECT_EQ(ColourOf(0), kAdjustCountingColour);
  Step(59);
  EXPECT_EQ(screen->held, 1);
  EXPECT_EQ(ColourOf(0), kAdjustHeldColour);
  // Lifting 8 pixels away from where it went down does not count.
  Lift(48, 40);
  Step();
  EXPECT_EQ(screen->state, ADJ_TOP_LEFT);
  EXPECT_EQ(screen->held, 0);
  // Moving 8 pixels while holding restarts the count from the new place.
  Touch(40, 40);
  Step(30);
  Touch(40, 48);
  Step(60);
  EXPECT_EQ(screen->held, 0);
  Step();
  EXPECT_EQ(screen->held, 1);
  // Lifting 7 pixels away counts, with the release position as the reading.
  Lift(47, 48);
  Step();
  Step();
  EXPECT_EQ(screen->state, ADJ_TOP_RIGHT);
  EXPECT_EQ(screen->work.corner[0].rawX, 47);
  EXPECT_EQ(screen->work.corner[0].rawY, 48);
}

TEST_F(AdjustTest, TouchSwitchSavesWhatWasMeasuredTestAbandons) {
  ToFirstTarget();
  Step();
  HoldAndLift(50, 30, 60);
  Step();
  HoldAndLift(1000, 20, 60);
  Step();
  ASSERT_EQ(screen->state, ADJ_BOTTOM_RIGHT);
  Frame(*screen, SW_TOUCH);
  Step();
  EXPECT_EQ(screen->state, ADJ_SAVE);
  const DSTouchCalibration& saved = host.info.record.touchCalibration;
  EXPECT_EQ(saved.corner[0].rawX, 50);
  EXPECT_EQ(saved.corner[1].rawX, 1000);
  // The corners not measured keep reading = target.
  for (int c : {2, 3}) {
    EXPECT_EQ(saved.corner[c].rawX, kAdjustTargets[c].x);
    EXPECT_EQ(saved.corner[c].rawY, kAdjustTargets[c].y);
  }
}

TEST_F(AdjustTest, TestSwitchGoesToTestModeWithoutSaving) {
  const DSTouchCalibration before = host.info.record.touchCalibration;
  ToFirstTarget();
  Step();
  HoldAndLift(50, 30, 60);
  Frame(*screen, SW_TEST | SW_TOUCH);
  Step();
  EXPECT_EQ(screen->state, ADJ_TO_TEST_MODE);
  Step(25);
  EXPECT_EQ(Requested(), MOD_TEST_MODE);
  EXPECT_EQ(std::memcmp(&host.info.record.touchCalibration, &before, sizeof before), 0);
}

TEST_F(AdjustTest, AllReadingsOnTheirTargetsMapEveryPointToItself) {
  Frame(*screen, 0);
  Step(2);
  Frame(*screen, SW_TOUCH);  // nothing measured: every reading equals its target
  Step(25);
  const DSTouchCalibration& saved = host.info.record.touchCalibration;
  for (auto [x0, y0] : {std::pair{0, 0}, {512, 384}, {1000, 20}, {36, 732}}) {
    int32_t x = x0, y = y0;
    MapTouchPoint(saved, x, y);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
  }
  EXPECT_EQ(Requested(), MOD_TITLE);
}

TEST_F(AdjustTest, WithoutResidentModuleLeavesAtOnceAndWritesNothing) {
  const DSTouchCalibration before = host.info.record.touchCalibration;
  bindings.System().operatorHost = SystemBindings().operatorHost;  // the resident module's: not running
  screen->nextState = ADJ_SAVE;
  Step();
  EXPECT_EQ(Requested(), MOD_TITLE);
  EXPECT_EQ(std::memcmp(&host.info.record.touchCalibration, &before, sizeof before), 0);
  screen->nextState = ADJ_TO_TEST_MODE;
  Step();
  EXPECT_EQ(Requested(), MOD_TEST_MODE);
}

}  // namespace
