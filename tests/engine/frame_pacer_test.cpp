#include <gtest/gtest.h>

#include <vector>

#include "engine/app/frame_pacer.h"
#include "engine/module/frame_timer.h"
#include "platform/os/clock.h"

namespace {

class FramePacing : public ::testing::Test {
 protected:
  void SetUp() override { plat::testclock::Install(5000); }
  void TearDown() override { plat::testclock::Uninstall(); }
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

}  // namespace
