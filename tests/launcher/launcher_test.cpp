// The launcher's loop on a real window (SDL's offscreen driver, no display) with the injected
// clock, scripted window messages and a recording game starter->
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TOOLS/logo/win_main.h"
#include "platform/os/clock.h"
#include "platform/os/message_box.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"
#include "tests/support/scoped_globals.h"

namespace {

constexpr uint32_t kStart = 50000;

class RecordingStarter : public GameStarter {
 public:
  struct Attempt {
    std::string folder, program;
    uint32_t at;        // ms after the launcher was created
    int32_t countdown;  // the timer's countdown then
  };

  int Start(const std::string& folder, const std::string& program) override {
    attempts.push_back({folder, program, plat::TimeGetTime() - kStart, g_countdown});
    return installed.count(folder) ? 0 : ENOENT;
  }
  void WaitForEnd() override {
    ++waits;
    // The game runs for a minute; the launcher is blocked meanwhile.
    plat::testclock::Advance(60000);
  }

  std::set<std::string> installed;
  std::vector<Attempt> attempts;
  int waits = 0;
};

// Actions at set times of the test clock, on timers of no window.
std::map<uintptr_t, std::function<void()>>& Scheduled() {
  static std::map<uintptr_t, std::function<void()>> actions;
  return actions;
}
void RunScheduled(plat::Window*, uint32_t, uintptr_t id, uint32_t) {
  plat::KillTimer(nullptr, id);
  auto action = Scheduled()[id];
  Scheduled().erase(id);
  action();
}

void DrainQueue() {
  plat::Msg msg;
  while (plat::PeekMessage(&msg, true)) {
  }
}

class Launcher : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    plat::testclock::Install(kStart);  // again when a test starts the launcher over
    plat::SetMessageBoxGraphical(false);
    starter = std::make_unique<RecordingStarter>();
    launcher = std::make_unique<CWinMain>(*starter);
    ASSERT_TRUE(launcher->Create("", "", "", kShowNormal));
    // What the offscreen driver said about showing the window is not part of the script.
    DrainQueue();
  }
  void TearDown() override {
    for (auto& [id, action] : Scheduled()) plat::KillTimer(nullptr, id);
    Scheduled().clear();
    launcher.reset();
    starter.reset();
    DrainQueue();
  }

  // `action` when `ms` have passed since the launcher was created.
  void At(uint32_t ms, std::function<void()> action) {
    const uintptr_t id = 100 + Scheduled().size();
    Scheduled()[id] = std::move(action);
    plat::SetTimer(nullptr, id, kStart + ms - plat::TimeGetTime(), &RunScheduled);
  }
  void Post(uint32_t message, plat::WPARAM wParam) { plat::PostMessage(launcher->window, message, wParam, 0); }
  std::function<void()> Posting(uint32_t message, plat::WPARAM wParam) {
    return [this, message, wParam] { Post(message, wParam); };
  }

  ScopedTestClock clock_{kStart};
  std::unique_ptr<RecordingStarter> starter;
  std::unique_ptr<CWinMain> launcher;
};

TEST_F(Launcher, OpensItsWindowAndRequestsTheStartOnTheTwoHundredthTick) {
  ASSERT_TRUE(plat::IsWindow(launcher->window));
  const plat::Rect client = launcher->window->ClientRect();
  EXPECT_EQ(client.right - client.left, 800);
  EXPECT_EQ(client.bottom - client.top, 600);
  EXPECT_EQ(launcher->window->Style(), plat::WindowStyle::Popup);
  EXPECT_EQ(launcher->window->Title(), "");
  EXPECT_EQ(launcher->active, 0);
  EXPECT_EQ(launcher->cursorShown, 1);

  for (int tick = 1; tick <= 199; ++tick) TimerProc(launcher->window, plat::WM_TIMER, 0, 0);
  EXPECT_FALSE(g_launch);
  EXPECT_EQ(g_countdown, 1);
  TimerProc(launcher->window, plat::WM_TIMER, 0, 0);
  EXPECT_TRUE(g_launch);
  EXPECT_EQ(g_countdown, 300);
  TimerProc(launcher->window, plat::WM_TIMER, 0, 0);
  EXPECT_EQ(g_countdown, 299);
}

TEST_F(Launcher, StartsTheGameTwoSecondsAfterItOpensWhenActive) {
  Post(plat::WM_ACTIVATE, plat::WA_ACTIVE);
  At(10000, Posting(plat::WM_KEYDOWN, plat::VK_ESCAPE));
  starter->installed = {"d:\\BRGAME"};
  EXPECT_EQ(launcher->Run(), 0);
  EXPECT_EQ(launcher->ready, 1);
  ASSERT_EQ(starter->attempts.size(), 1u);
  EXPECT_EQ(starter->attempts[0].folder, "d:\\BRGAME");
  EXPECT_EQ(starter->attempts[0].program, "brgame");
  // The 10 ms timer's 200th tick, the countdown gone on from 300.
  EXPECT_EQ(starter->attempts[0].at, 2000u);
  EXPECT_EQ(starter->attempts[0].countdown, 300);
  EXPECT_EQ(starter->waits, 1);
}

// The start waits for the window to be active; it comes as soon as it is and the queue is empty.
TEST_F(Launcher, StartsOnlyWhileTheWindowIsActive) {
  struct Step {
    uint32_t at;
    uint32_t message;
    plat::WPARAM wParam;
  };
  struct Case {
    const char* name;
    std::vector<Step> script;
    uint32_t startAt;
  };
  const Case cases[] = {
      {"never active until 3.5 s", {{3500, plat::WM_ACTIVATE, plat::WA_CLICKACTIVE}}, 3500},
      {"focus lost at 1 s, back at 4 s",
       {{0, plat::WM_ACTIVATE, plat::WA_ACTIVE}, {1000, plat::WM_ACTIVATE, plat::WA_INACTIVE},
        {4000, plat::WM_ACTIVATE, plat::WA_ACTIVE}},
       4000},
      {"minimised at 1 s, restored at 5 s",
       {{0, plat::WM_ACTIVATE, plat::WA_ACTIVE}, {1000, plat::WM_SIZE, plat::SIZE_MINIMIZED},
        {5000, plat::WM_SIZE, plat::SIZE_RESTORED}},
       5000},
      {"hidden by another popup at 1 s, shown at 2.5 s",
       {{0, plat::WM_ACTIVATE, plat::WA_ACTIVE}, {1000, plat::WM_SIZE, plat::SIZE_MAXHIDE},
        {2500, plat::WM_SIZE, plat::SIZE_RESTORED}},
       2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    starter->installed = {"d:\\BRGAME"};
    for (const Step& s : c.script) {
      if (s.at == 0) Post(s.message, s.wParam);
      else At(s.at, Posting(s.message, s.wParam));
    }
    At(c.startAt + 1, [this] {
      // Just after the start: the cursor follows the activation.
      EXPECT_EQ(launcher->cursorShown, launcher->active ? 0 : 1);
      Post(plat::WM_KEYDOWN, plat::VK_ESCAPE);
    });
    EXPECT_EQ(launcher->Run(), 0);
    ASSERT_EQ(starter->attempts.size(), 1u);
    // The start happened before the game's minute began.
    EXPECT_EQ(starter->attempts[0].at, c.startAt);
  }
}

TEST_F(Launcher, EscapeOrCloseBeforeTheTwoSecondsEndsWithoutAStart) {
  for (uint32_t message : {plat::WM_KEYDOWN, plat::WM_CLOSE}) {
    SCOPED_TRACE(message);
    TearDown();
    SetUp();
    starter->installed = {"d:\\BRGAME"};
    Post(plat::WM_ACTIVATE, plat::WA_ACTIVE);
    At(1500, Posting(message, plat::VK_ESCAPE));
    EXPECT_EQ(launcher->Run(), 0);
    EXPECT_TRUE(starter->attempts.empty());
    EXPECT_EQ(launcher->cursorShown, message == plat::WM_KEYDOWN ? 1 : 0);
  }
}

TEST_F(Launcher, OtherKeysDoNotEndIt) {
  starter->installed = {"d:\\BRGAME"};
  Post(plat::WM_ACTIVATE, plat::WA_ACTIVE);
  Post(plat::WM_KEYDOWN, plat::VK_RETURN);
  Post(plat::WM_KEYDOWN, plat::VK_SPACE);
  At(3000, Posting(plat::WM_KEYDOWN, plat::VK_ESCAPE));
  EXPECT_EQ(launcher->Run(), 0);
  EXPECT_EQ(starter->attempts.size(), 1u);
}

TEST_F(Launcher, TriesTheFoldersInOrderUntilOneStarts) {
  starter->installed = {"f:\\BRGAME", "g:\\BRGAME"};
  Post(plat::WM_ACTIVATE, plat::WA_ACTIVE);
  At(2500, Posting(plat::WM_KEYDOWN, plat::VK_ESCAPE));
  EXPECT_EQ(launcher->Run(), 0);
  ASSERT_EQ(starter->attempts.size(), 3u);
  EXPECT_EQ(starter->attempts[0].folder, "d:\\BRGAME");
  EXPECT_EQ(starter->attempts[1].folder, "e:\\BRGAME");
  EXPECT_EQ(starter->attempts[2].folder, "f:\\BRGAME");
  for (const auto& a : starter->attempts) EXPECT_EQ(a.at, 2000u);
  EXPECT_EQ(starter->waits, 1);
}

TEST_F(Launcher, AllFoldersFailingShowsOneBootErrorAndStaysOpen) {
  Post(plat::WM_ACTIVATE, plat::WA_ACTIVE);
  bool openAfterError = false;
  At(9000, [&] {
    openAfterError = plat::IsWindow(launcher->window);
    Post(plat::WM_KEYDOWN, plat::VK_ESCAPE);
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(launcher->Run(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "boot error: brgame:No such file or directory\n");
  EXPECT_EQ(starter->attempts.size(), 4u);
  EXPECT_EQ(starter->waits, 0);
  EXPECT_TRUE(openAfterError);
}

TEST_F(Launcher, NoSecondStartAfterTheGameEnds) {
  starter->installed = {"d:\\BRGAME"};
  Post(plat::WM_ACTIVATE, plat::WA_ACTIVE);
  // The game ends at 62 s; the launcher then keeps its logo, active, for half a minute.
  At(92000, Posting(plat::WM_KEYDOWN, plat::VK_ESCAPE));
  EXPECT_EQ(launcher->Run(), 0);
  EXPECT_EQ(starter->attempts.size(), 1u);
  EXPECT_EQ(starter->waits, 1);
  EXPECT_EQ(plat::TimeGetTime() - kStart, 92000u);
}

}  // namespace
