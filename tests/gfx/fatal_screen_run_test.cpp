// The fatal-error screen's loop on a real window (offscreen driver) with the injected clock:
// the sound's rounds, Escape, and a waiting WM_QUIT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/fatal/fatal_error_screen.h"
#include "platform/gfx/canvas2d.h"
#include "platform/os/clock.h"
#include "platform/window/window.h"
#include "tests/support/error_screen_fixture.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace {

struct Recorded {
  uint32_t start = 0;
  uint32_t escapeAt = 0;  // clock time from which Escape is held (0: never)
  bool pressedBefore = false;
  int escapeReads = 0;
  std::vector<uint32_t> plays;
  int stops = 0;
};
Recorded g_rec;

class FakeIo : public IFatalScreenIo {
 public:
  int16_t EscapeState() override {
    const bool first = g_rec.escapeReads++ == 0;
    if (first && g_rec.pressedBefore) return 1;  // pressed before the screen: forgotten
    if (g_rec.escapeAt && plat::TimeGetTime() - g_rec.start >= g_rec.escapeAt) return static_cast<int16_t>(0x8000);
    return 0;
  }
  bool PlayWave(const void*, size_t size) override {
    EXPECT_GT(size, 44u);
    g_rec.plays.push_back(plat::TimeGetTime() - g_rec.start);
    return true;
  }
  void StopWave() override { ++g_rec.stops; }
};

plat::LRESULT TestProc(plat::Window* w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

class FatalScreenRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void SetUp() override {
    bindings_.Engine().fatalScreenIo = &io_;
    g_rec = Recorded{};
    g_rec.start = plat::TimeGetTime();
    plat::RegisterClass(plat::WindowClass{"FatalTest", &TestProc});
    window_ = plat::Window::Create("FatalTest", "FatalTest", plat::WindowStyle::Captioned, 1024, 768);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (plat::IsWindow(window_)) plat::DestroyWindow(window_);
    plat::Msg m;
    while (plat::PeekMessage(&m, true)) {
    }
    ReleaseFatalErrorScreen();
  }

  ScopedSystemAllocator allocator_;
  ScopedTestClock clock_{50000};
  plat::Window* window_ = nullptr;
  FakeIo io_;
  ScopedBindings bindings_;
};

// The sound starts in the 9th round (after 8 sleeps of 200 ms) and again every 151st round;
// Escape closes the window and the loop stops the sound on its way out.
TEST_F(FatalScreenRun, SoundRoundsUntilEscape) {
  errfixture::ErrResFolder files(true, true);
  ASSERT_TRUE(PrepareFatalErrorScreen(false));
  g_rec.pressedBefore = true;
  g_rec.escapeAt = 62200;
  EXPECT_TRUE(RunFatalErrorScreen(window_, 9));
  EXPECT_EQ(g_rec.plays, (std::vector<uint32_t>{1600, 31800, 62000}));
  EXPECT_EQ(plat::TimeGetTime() - g_rec.start, 62200u);
  EXPECT_FALSE(plat::IsWindow(window_));
  EXPECT_EQ(g_rec.stops, 1);
  // The reserve went back when the screen started.
  EXPECT_FALSE(FatalScreenHasReserve());
}

TEST_F(FatalScreenRun, EscapeHeldAtTheStartClosesWithinOneRound) {
  errfixture::ErrResFolder files(true, true);
  ASSERT_TRUE(PrepareFatalErrorScreen(false));
  g_rec.escapeAt = 1;
  g_rec.start -= 1;
  EXPECT_TRUE(RunFatalErrorScreen(window_, 12));
  EXPECT_EQ(plat::TimeGetTime() - g_rec.start, 201u);
  EXPECT_TRUE(g_rec.plays.empty());
  EXPECT_FALSE(plat::IsWindow(window_));
}

TEST_F(FatalScreenRun, WaitingQuitEndsTheLoopAndStaysQueued) {
  errfixture::ErrResFolder files(false, false);
  ASSERT_TRUE(PrepareFatalErrorScreen(false));
  plat::PostQuitMessage(0);
  EXPECT_TRUE(RunFatalErrorScreen(window_, 9));
  EXPECT_EQ(plat::TimeGetTime() - g_rec.start, 200u);
  EXPECT_TRUE(plat::IsWindow(window_));
  plat::Msg m;
  ASSERT_TRUE(plat::PeekMessage(&m, false));
  EXPECT_EQ(m.message, plat::WM_QUIT);
}

TEST_F(FatalScreenRun, NoWindowNoScreen) {
  EXPECT_FALSE(RunFatalErrorScreen(nullptr, 9));
  plat::Window* gone = window_;
  plat::DestroyWindow(window_);
  EXPECT_FALSE(RunFatalErrorScreen(gone, 9));
  EXPECT_EQ(g_rec.stops, 0);
}

TEST_F(FatalScreenRun, CanvasReachesTheWindow) {
  plat::Canvas2D dc(1024, 768, 0xFF4000E0);
  EXPECT_TRUE(dc.Present(window_));
}

}  // namespace
