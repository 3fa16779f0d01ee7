#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/module/control_module.h"
#include "engine/module/frame_timer.h"
#include "engine/module/game_base.h"
#include "platform/os/clock.h"
#include "tests/support/plain_module_factory.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace {

// A screen that counts its steps and may request a switch from inside one.
class StepCounter : public CMod_GameBase {
 public:
  StepCounter(CMyApp* app) : CMod_GameBase(app, 0) {}
  void OnStep() override {
    ++steps;
    if (switchAtStep && steps == switchAtStep) ChangeModule(this, MOD_RESULT);
  }
  int steps = 0;
  int switchAtStep = 0;
};

class StepTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    bindings.Engine().modules = &modules;
    g_App.control = std::make_unique<CMyControlModule>();
  }
  void TearDown() override {
    g_App.control.reset();
  }
  // Frames at the given gaps; the steps each frame ran.
  std::vector<int> Frames(StepCounter& m, std::initializer_list<uint32_t> gaps) {
    std::vector<int> out;
    for (uint32_t gap : gaps) {
      plat::testclock::Advance(gap);
      const int before = m.steps;
      m.Update();
      out.push_back(m.steps - before);
    }
    return out;
  }
  ScopedTestClock clock_{1000};
  PlainModuleFactory modules;
  ScopedBindings bindings;
};

TEST_F(StepTiming, CatchUpRemainderAndGaps) {
  struct Case {
    const char* what;
    uint32_t carried;  // remainder in the accumulator before the frame
    uint32_t gap;
    int steps;
    uint32_t remainder;
  };
  const Case cases[] = {
      {"100 ms, nothing carried", 0, 100, 6, 4},
      {"100 ms, 11 carried", 11, 100, 6, 15},
      {"100 ms, 12 carried", 12, 100, 7, 0},
      {"15 ms is not a step", 0, 15, 0, 15},
      {"16 ms is a step", 0, 16, 1, 0},
      {"499 ms, 15 carried: 32 steps", 15, 499, 32, 2},
      {"500 ms counts as one step", 0, 500, 1, 0},
      {"600 ms counts as one step", 5, 600, 1, 5},
  };
  for (const Case& c : cases) {
    StepCounter m(&g_App);
    m.timer.lastTime = plat::TimeGetTime();
    m.timer.accumulator = c.carried;
    EXPECT_EQ(Frames(m, {c.gap}), std::vector<int>{c.steps}) << c.what;
    EXPECT_EQ(m.timer.accumulator, c.remainder) << c.what;
    // lastDelta is the wall time the frame covered after the 500 ms rule.
    EXPECT_EQ(m.timer.lastDelta, c.gap >= 500 ? 16u : c.gap) << c.what;
  }
}

TEST_F(StepTiming, FirstFrameAfterInitAndAClockThatWrapsOrGoesBack) {
  StepCounter m(&g_App);
  // lastTime 0: the first frame is a "gap" and gives exactly one step.
  EXPECT_EQ(Frames(m, {0}), std::vector<int>{1});
  plat::testclock::Set(0xFFFFFFF8u);
  m.timer.lastTime = 0xFFFFFFF8u;
  m.timer.accumulator = 0;
  // Across the wrap the unsigned difference is the real 32 ms.
  EXPECT_EQ(Frames(m, {32}), std::vector<int>{2});
  // A clock that went back reads as a huge delta: one step.
  plat::testclock::Set(plat::TimeGetTime() - 100);
  m.Update();
  EXPECT_EQ(m.timer.lastDelta, 16u);
}

TEST_F(StepTiming, WaitSwallowsItsTimeWithoutSurplus) {
  StepCounter m(&g_App);
  m.timer.lastTime = plat::TimeGetTime();
  m.timer.accumulator = 10;
  m.timer.wait = 40;
  EXPECT_EQ(Frames(m, {16, 16, 16}), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(m.timer.wait, 0u);
  EXPECT_EQ(m.timer.accumulator, 0u);  // the 10 ms carried in are gone too
  EXPECT_EQ(Frames(m, {15, 1}), (std::vector<int>{0, 1}));
}

TEST_F(StepTiming, SwitchRequestedInsideAStepEndsTheCatchUp) {
  StepCounter m(&g_App);
  m.timer.lastTime = plat::TimeGetTime();
  m.switchAtStep = 2;
  EXPECT_EQ(Frames(m, {100}), std::vector<int>{2});
  EXPECT_TRUE(g_App.control->HasPending());
  EXPECT_EQ(g_App.control->nextId, MOD_RESULT);
}

TEST_F(StepTiming, StateChangesTakeEffectAtTheNextStep) {
  StepCounter m(&g_App);
  m.timer.lastTime = plat::TimeGetTime();
  m.nextState = 3;
  Frames(m, {16});
  EXPECT_EQ(m.state, 3);
  EXPECT_EQ(m.stepsInState, 1u);
  Frames(m, {32});
  EXPECT_EQ(m.stepsInState, 3u);
  m.nextState = 4;
  Frames(m, {16});
  EXPECT_EQ(m.state, 4);
  EXPECT_EQ(m.stepsInState, 1u);
}

TEST(FrameSync, StepTruncatesAndKeepsTheClockFields) {
  STFrameSync s;
  s.lastTime = 77;
  EXPECT_FALSE(s.Step(15.9f));
  EXPECT_EQ(s.accumulator, 15u);
  EXPECT_TRUE(s.Step(1.9f));
  EXPECT_EQ(s.accumulator, 0u);
  EXPECT_TRUE(s.Step(600.0f));  // no 500 ms rule here
  EXPECT_EQ(s.accumulator, 584u);
  EXPECT_EQ(s.lastTime, 77u);
  EXPECT_EQ(s.lastDelta, 0u);
}

}  // namespace
