#pragma once
// The griddle of a started normal game, stepped by hand: each step moves the clock 16 ms, lets
// the sound manager run and steps the griddle once. Events sent to the listener are recorded.
#include <utility>
#include <vector>

#include "game/normal/game_normal.h"
#include "tests/support/screen_driver.h"

namespace griddletest {

struct GameEvent {
  int32_t kind;
  int32_t value;
};

class EventRecorder : public CModule {
 public:
  EventRecorder() : CModule(nullptr, 0) {}
  void OnGameEvent(int32_t, int32_t kind, int32_t value, int32_t) override { events.push_back({kind, value}); }
  int Count(int32_t kind) const {
    int n = 0;
    for (const GameEvent& e : events) n += e.kind == kind;
    return n;
  }
  std::vector<GameEvent> events;
};

class GriddleTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped()) return;
    game = Start<CMod_GameNormal>(MOD_GAME_NORMAL, 0);
    griddle().listener = &recorder;
    for (CTeppanBall& b : griddle().balls) b.UpdateScreenRect(true);
  }
  void TearDown() override {
    if (game) game->Release();
    game.reset();
    ScreenTest::TearDown();
  }
  CTEPPAN& griddle() { return game->griddle; }
  CTeppanBall& ball(int i) { return game->griddle.balls[i]; }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      plat::testclock::Advance(screentest::kFrameMs);
      if (g_SoundManager) g_SoundManager->Update();
      griddle().Step();
    }
  }
  // Steps until the ball leaves its state; the steps taken (or -1 after `limit`).
  int StepsInState(CTeppanBall& b, int limit = 2000) {
    const uint32_t s = b.state;
    for (int n = 1; n <= limit; ++n) {
      Step();
      if (b.state != s) return n;
    }
    return -1;
  }
  // The ball's screen centre moved by (dx, dy) half-sizes.
  std::pair<float, float> At(const CTeppanBall& b, float dx, float dy) {
    const DSPoint c = b.Centre();
    return {c.x + dx * b.screenRect.w / 2, c.y + dy * b.screenRect.h / 2};
  }
  void Touch(CTeppanBall& b, uint32_t down, bool pressed, float dx, float dy) {
    const auto [x, y] = At(b, dx, dy);
    b.HandleTouch(down, pressed, x, y);
  }

  std::unique_ptr<CMod_GameNormal> game;
  EventRecorder recorder;
};

}  // namespace griddletest
