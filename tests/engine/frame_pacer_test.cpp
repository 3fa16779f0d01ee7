#include <gtest/gtest.h>

#include <vector>

#include "engine/app/app.h"
#include "engine/app/frame_pacer.h"
#include "engine/module/control_module.h"
#include "engine/module/frame_timer.h"
#include "engine/module/game_base.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

class FramePacing : public ::testing::Test {
 protected:
  ScopedTestClock clock_{5000};
};

// Frames that each take `work` ms, paced: the clock reads at each frame start.
std::vector<uint32_t> FrameStarts(FramePacer& pacer, int frames, uint32_t work) {
  std::vector<uint32_t> starts;
  for (int i = 0; i < frames; ++i) {
    starts.push_back(plat::TimeGetTime());
    plat::testclock::Advance(work);
    pacer.WaitForNextPresent();
  }
  return starts;
}

TEST_F(FramePacing, SixtyFramesASecondEachWithAtLeastOneStep) {
  FramePacer pacer;
  STFrameTimer steps;
  const std::vector<uint32_t> starts = FrameStarts(pacer, 600, 3);
  // The grid starts where the first frame ends; 600 periods of 16.67 ms are 10 s exactly.
  EXPECT_EQ(plat::TimeGetTime(), 5003u + 10000u);
  // Every frame is 16 or 17 ms after the one before, so each one has a 16 ms step of its own.
  for (size_t i = 2; i < starts.size(); ++i) {
    const uint32_t gap = starts[i] - starts[i - 1];
    EXPECT_TRUE(gap == 16 || gap == 17) << i << ": " << gap;
  }
  // Replayed through a module's step timer: no frame without a step of its own.
  int total = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    plat::testclock::Set(starts[i]);
    int inFrame = 0;
    while (steps.Tick()) ++inFrame;
    EXPECT_GE(inFrame, 1) << i;
    total += inFrame;
  }
  // The first tick counts as one step, then one per 16 ms.
  EXPECT_EQ(total, 1 + static_cast<int>((starts.back() - 5000) / kStepMs));
}

TEST_F(FramePacing, SlowFramesAreNotHurriedAndAHitchRestartsTheGrid) {
  FramePacer pacer;
  FrameStarts(pacer, 3, 2);
  // A frame a little over one period: the next frame starts at once, on the grid.
  const uint32_t before = plat::TimeGetTime();
  plat::testclock::Advance(20);
  pacer.WaitForNextPresent();
  const uint32_t afterSlow = plat::TimeGetTime();
  EXPECT_EQ(afterSlow, before + 20);
  pacer.WaitForNextPresent();
  EXPECT_LT(plat::TimeGetTime() - before, 2 * 17u + 1);  // back on the grid within the period

  // A hitch of 300 ms: no burst of frames to catch up, the next one waits a whole period.
  plat::testclock::Advance(300);
  const uint32_t hitch = plat::TimeGetTime();
  pacer.WaitForNextPresent();
  EXPECT_EQ(plat::TimeGetTime(), hitch);
  pacer.WaitForNextPresent();
  const uint32_t gap = plat::TimeGetTime() - hitch;
  EXPECT_TRUE(gap == 16 || gap == 17) << gap;
}

// A screen that counts its steps, run by the loop's idle pass: Update, the draw when the pacer
// lets it (taking `work` ms), the wait for the next present time.
class CountingScreen : public CMod_GameBase {
 public:
  CountingScreen() : CMod_GameBase(&g_App, 0) {}
  void OnStep() override { ++steps; }
  int steps = 0;
};

class PacedLoop : public FramePacing {
 protected:
  void SetUp() override {
    FramePacing::SetUp();
    g_App.control = std::make_unique<CMyControlModule>();
  }
  void TearDown() override {
    g_App.control.reset();
    FramePacing::TearDown();
  }
  // One idle pass; whether it drew.
  bool Frame(uint32_t work, bool screenRuns = true) {
    if (screenRuns) screen.Update();
    const bool draw = pacer.ShouldDraw(g_ScreenSteps);
    plat::testclock::Advance(work);
    pacer.WaitForNextPresent();
    return draw;
  }
  CountingScreen screen;
  FramePacer pacer;
};

TEST_F(PacedLoop, EarlyFramesAfterLateOnesAreNotDrawnAndNoStepIsLost) {
  // Frames of uneven length: most short, some a few ms late, some more than a period late.
  const uint32_t works[] = {3, 2, 21, 4, 3, 27, 1, 3, 19, 2, 40, 3, 5, 24, 2, 3, 9, 31};
  const uint32_t first = plat::TimeGetTime();
  uint32_t lastUpdate = first;
  int drawn = 0, skipped = 0, stepsAtDraw = 0;
  for (int i = 0; i < 900; ++i) {
    lastUpdate = plat::TimeGetTime();
    const int before = screen.steps;
    const bool draw = Frame(works[i % std::size(works)]);
    const bool newStep = screen.steps != stepsAtDraw;
    // Drawn exactly when a step ran since the last drawn frame.
    EXPECT_EQ(draw, newStep) << i;
    if (draw) {
      ++drawn;
      stepsAtDraw = screen.steps;
    } else {
      ++skipped;
      EXPECT_EQ(screen.steps, before) << i;
    }
  }
  // The late frames made some early ones find no step due; they were left out.
  EXPECT_GT(skipped, 0);
  EXPECT_LE(drawn, screen.steps);
  // Every 16 ms of the run gave its step (the first tick counts as one).
  EXPECT_EQ(screen.steps, 1 + static_cast<int>((lastUpdate - first) / kStepMs));
}

TEST_F(PacedLoop, AWaitingOrHeldScreenIsStillDrawn) {
  Frame(3);
  // A wait gives no steps, but its time passes for the screen's animations.
  screen.timer.wait = 1000;
  const int steps = screen.steps;
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Frame(3)) << i;
  EXPECT_EQ(screen.steps, steps);
  // A frame in which the screen did not run (the resident module held it) is drawn.
  EXPECT_TRUE(Frame(3, false));
  EXPECT_TRUE(Frame(3, false));
}

}  // namespace
