// Window timers and the waiting message calls, with no video and the manual clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/clock.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"
#include "tests/support/scoped_globals.h"

namespace {

std::vector<uint32_t> g_ticks;
void Tick(plat::Window*, uint32_t message, uintptr_t id, uint32_t time) {
  EXPECT_EQ(message, plat::WM_TIMER);
  EXPECT_EQ(id, 7u);
  g_ticks.push_back(time);
}

class WindowTimer : public ::testing::Test {
 protected:
  void SetUp() override { g_ticks.clear(); }
  void TearDown() override {
    plat::KillTimer(nullptr, 7);
    plat::Msg msg;
    while (plat::PeekMessage(&msg, true)) {
    }
  }

  ScopedTestClock clock_{1000};
};

TEST_F(WindowTimer, TicksWhenDueAndTheQueueIsEmpty) {
  plat::SetTimer(nullptr, 7, 10, &Tick);
  plat::Msg msg;
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
  plat::PostQuitMessage(5);
  plat::testclock::Advance(10);
  // Posted messages come first; the tick waits for an empty queue.
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, plat::WM_QUIT);
  ASSERT_TRUE(plat::PeekMessage(&msg, false));
  EXPECT_EQ(msg.message, plat::WM_TIMER);
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  plat::DispatchMessage(msg);
  EXPECT_EQ(g_ticks, (std::vector<uint32_t>{1010}));

  // Periods missed while busy are not made up: one tick, then a full period.
  plat::testclock::Advance(95);
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  plat::DispatchMessage(msg);
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(plat::timers::MsUntilNext(), 10u);

  EXPECT_TRUE(plat::KillTimer(nullptr, 7));
  EXPECT_FALSE(plat::KillTimer(nullptr, 7));
  plat::testclock::Advance(100);
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
}

TEST_F(WindowTimer, GetMessageWaitsForTheNextTickOnTheTestClock) {
  plat::SetTimer(nullptr, 7, 10, &Tick);
  plat::Msg msg;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(plat::GetMessage(&msg));
    plat::DispatchMessage(msg);
  }
  EXPECT_EQ(g_ticks, (std::vector<uint32_t>{1010, 1020, 1030}));
  plat::PostQuitMessage(0);
  EXPECT_FALSE(plat::GetMessage(&msg));
  EXPECT_EQ(plat::TimeGetTime(), 1030u);
}

}  // namespace
