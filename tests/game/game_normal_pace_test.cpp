// The normal game's pace curve, spawner, game events and the fortieth ball's banner.
#include <gtest/gtest.h>

#include "engine/sound/sound_ids.h"
#include "engine/sound/voice_situations.h"
#include "platform/os/random.h"
#include "tests/game/griddle_fixture.h"

namespace {

using griddletest::GriddleTest;

class GameNormalPace : public GriddleTest {
 protected:
  std::pair<float, float> Pace(uint32_t lvl, uint32_t rem, uint32_t total, int32_t served, int32_t burnt) {
    float heat = 1.0f, f = 1.0f;
    game->ComputePace(lvl, rem, total, served, burnt, heat, f);
    return {heat, f};
  }
};

TEST_F(GameNormalPace, RowsPulseLevelsAndBurntBalls) {
  struct Row {
    uint32_t lvl, rem, total;
    int32_t served, burnt;
    float heat, f;
  };
  const Row rows[] = {
      {1, 3000, 3000, 1, 0, 1.7f, 3.0f},                          // row 60
      {1, 1500, 3000, 1, 0, 0.3f, 0.6f},                          // row 30 at ratio 0.5
      {1, 1996, 3000, 1, 0, 0.5f, 2.0f},                          // row 40, no pulse (46)
      {1, 1997, 3000, 1, 0, 0.5f * 1.15f, 2.0f * 0.25f * 0.25f},  // row 40 pulse
      {1, 2947, 3000, 1, 0, 1.7f, 2.8f},                          // row 59: no pulse above 40
      {1, 2999, 3000, 1, 0, 1.7f, 3.0f},
      {1, 0, 3000, 1, 0, 0.1f, 0.2f},                             // default row
      {0, 3000, 3000, 1, 0, 1.7f * 1.2f, 3.0f * 1.1f},
      {2, 3000, 3000, 1, 0, 1.7f * 0.8f, 3.0f * 0.9f},
      {1, 3000, 3000, 1, 3, 1.7f + 3 * 0.02f, 3.0f + 3 * 0.03f},
      {0, 3000, 3000, 1, 2, 1.7f * 1.2f + 2 * 0.06f, 3.0f * 1.1f + 2 * 0.03f},
      {2, 3000, 3000, 1, 1, 1.7f * 0.8f + 0.01f, 3.0f * 0.9f + 0.03f},
  };
  for (const Row& r : rows) {
    const auto [heat, f] = Pace(r.lvl, r.rem, r.total, r.served, r.burnt);
    EXPECT_FLOAT_EQ(heat, r.heat) << r.lvl << " " << r.rem << " " << r.burnt;
    EXPECT_FLOAT_EQ(f, r.f) << r.lvl << " " << r.rem << " " << r.burnt;
  }
  // A pulse of row 21 (f 0.2) leaves f alone.
  const auto [heat21, f21] = Pace(1, 1047, 3000, 1, 0);
  EXPECT_FLOAT_EQ(f21, 0.2f);
  EXPECT_FLOAT_EQ(heat21, 0.1f * 1.15f);
}

TEST_F(GameNormalPace, MultiplesOfFortyInTheSecondHalfStartTheTurnedIdleBalls) {
  for (int i = 0; i < kHoleCount; ++i) ball(i).SetState(BALL_IDLE);
  ball(3).turnCount = 1;
  ball(9).turnCount = 1;
  game->score = 0;
  game->remaining = 900;  // of 2000 tenths
  game->UpdatePace();
  EXPECT_EQ(ball(3).state, BALL_COOKING);
  EXPECT_EQ(ball(9).state, BALL_COOKING);
  EXPECT_EQ(ball(4).state, BALL_IDLE);
  EXPECT_EQ(game->panels.At(kRushPanel)->visible, 1);  // the rush panel crosses the screen
  // Once in a row: the same multiple does nothing more.
  ball(3).SetState(BALL_IDLE);
  game->UpdatePace();
  EXPECT_EQ(ball(3).state, BALL_IDLE);
  game->score = 41;
  game->UpdatePace();
  game->score = 80;
  game->UpdatePace();
  EXPECT_EQ(ball(3).state, BALL_COOKING);
  // Not in the first half.
  ball(3).SetState(BALL_IDLE);
  game->score = 81;
  game->UpdatePace();
  game->score = 120;
  game->remaining = game->playTimeMs / 100;
  game->UpdatePace();
  EXPECT_EQ(ball(3).state, BALL_IDLE);
}

TEST_F(GameNormalPace, TheMilestoneStateIsEachGamesOwn) {
  auto turnedIdleBalls = [](CMod_GameNormal& g) {
    for (CTeppanBall& b : g.griddle.balls) b.SetState(BALL_IDLE);
    g.griddle.balls[3].turnCount = 1;
  };
  // A direct ComputePace acts on its own game, as the one a play makes does.
  turnedIdleBalls(*game);
  float heat = 1.0f, f = 1.0f;
  game->ComputePace(1, 900, 2000, 40, 0, heat, f);
  EXPECT_EQ(ball(3).state, BALL_COOKING);
  EXPECT_EQ(game->panels.At(kRushPanel)->visible, 1);

  // A second game answers its own multiple of forty, whatever the first one answers meanwhile.
  auto second = Start<CMod_GameNormal>(MOD_GAME_NORMAL, 0);
  turnedIdleBalls(*second);
  game->ComputePace(1, 900, 2000, 80, 0, heat, f);
  second->score = 80;
  second->remaining = 900;
  second->UpdatePace();
  EXPECT_EQ(second->griddle.balls[3].state, BALL_COOKING);
  EXPECT_EQ(second->panels.At(kRushPanel)->visible, 1);
  second->Release();
}

TEST_F(GameNormalPace, ThirtyEightAndThirtyNineStartOneFreshBallAtTheirIntervals) {
  for (int i = 0; i < kHoleCount; ++i) ball(i).SetState(BALL_IDLE);
  ball(0).turnCount = 1;  // the first fresh ball is hole 1
  game->score = 37;
  game->remaining = 900;
  game->UpdatePace();  // last rush start := 900
  game->score = 38;
  game->remaining = 891;
  game->UpdatePace();
  EXPECT_EQ(ball(1).state, BALL_IDLE);
  game->remaining = 890;
  game->UpdatePace();
  EXPECT_EQ(ball(1).state, BALL_COOKING);
  EXPECT_EQ(ball(2).state, BALL_IDLE);
  game->score = 39;
  game->remaining = 886;
  game->UpdatePace();
  EXPECT_EQ(ball(2).state, BALL_IDLE);
  game->remaining = 885;
  game->UpdatePace();
  EXPECT_EQ(ball(2).state, BALL_COOKING);
  // StartCookingAt acts only on its game's idle or cooking balls.
  ball(6).SetState(BALL_BURNT);
  EXPECT_FALSE(game->StartCookingAt(6));
  EXPECT_FALSE(game->StartCookingAt(20));
  EXPECT_TRUE(game->StartCookingAt(2));
  EXPECT_TRUE(game->StartCookingAt(7));
  EXPECT_EQ(ball(7).state, BALL_COOKING);
}

TEST_F(GameNormalPace, SpawnerCountdownsByWhatTheHoleHolds) {
  // Time setting 2 (200 s), level 1, full time: row 60, f = 3.0.
  game->remaining = game->playTimeMs / 100;
  game->ResetSpawner();
  EXPECT_EQ(game->spawnCountdown, 63u);  // trunc(42 x 3) / 2
  EXPECT_EQ(game->markersLeft, 3);
  game->startVoicePlayed = 1;  // keeps the voice scheduler's draws out of the sequence
  struct Row {
    uint32_t state;
    uint32_t wait;  // before the random shortening
  };
  for (const Row& r : {Row{BALL_IDLE, 126}, Row{BALL_NEW, 6}, Row{BALL_TURNING, 6}, Row{BALL_GONE, 6},
                       Row{BALL_BURNT, 54}, Row{BALL_COOKING, 54}}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      for (CTeppanBall& b : griddle().balls) {
        b.SetState(BALL_IDLE);
        b.SetState(r.state);
        b.marked = 0;
      }
      game->spawnCountdown = 0;
      game->spawnAccumulator = 0;
      game->markersLeft = 1;
      plat::Srand(seed);
      const int hole = plat::Rand() % 20;
      uint32_t want = r.wait;
      if (plat::Rand() % 3 == 1) want /= static_cast<uint32_t>(2 + (plat::Rand() & 1));
      plat::Srand(seed);
      game->UpdateSpawner(17.0f);
      EXPECT_EQ(game->spawnCountdown, want) << r.state << " " << seed;
      if (r.state == BALL_IDLE) {
        EXPECT_EQ(ball(hole).state, BALL_COOKING);
        EXPECT_EQ(game->markersLeft, 0);
        EXPECT_TRUE(ball(hole).tapHint.IsShown());  // the marked ball shows its hint
      }
    }
  }
  // A factor that cuts the wait to nothing still waits one step: level 2's busy wait of 12 at
  // the pulsed row 26 of a 300 s play (0.25 / 4, then x 0.9).
  game->level = 2;
  game->playTimeMs = 300000;
  game->remaining = 1297;
  game->score = 1;  // no multiple of forty
  ASSERT_LT(12.0f * Pace(2, 1297, 3000, game->score, game->burnt).second, 1.0f);
  for (CTeppanBall& b : griddle().balls) b.SetState(BALL_BURNT);
  unsigned seed = 1;
  for (;; ++seed) {  // a seed whose draws leave the wait unshortened
    plat::Srand(seed);
    plat::Rand();
    if (plat::Rand() % 3 != 1) break;
  }
  game->spawnCountdown = 0;
  game->spawnAccumulator = 0;
  plat::Srand(seed);
  game->UpdateSpawner(17.0f);
  EXPECT_EQ(game->spawnCountdown, 1u);
}

TEST_F(GameNormalPace, GameEventsCountOnlyInPlay) {
  auto Send = [&](int32_t kind, int32_t value = 0) { game->OnGameEvent(0, kind, value, 0); };
  Send(GAME_EVENT_SERVED, 3);
  Send(GAME_EVENT_BURNT, 3);
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->burnt, 0);
  EXPECT_EQ(game->trays.Receiving().count, 0u);
  game->state = game->nextState = GN_PLAY;
  Send(GAME_EVENT_SERVED, 3);
  Send(GAME_EVENT_BURNT, 4);
  EXPECT_EQ(game->score, 1);
  EXPECT_EQ(game->burnt, 1);
  EXPECT_EQ(game->trays.Receiving().count, 1u);
  EXPECT_EQ(game->scoreDisplay.codes.back(), 1);
  // Tray events: voices only with the guide on.
  ClearSounds();
  Send(TRAY_EVENT_REPLACED);
  Send(TRAY_EVENT_LEAVING_TOUCHED);
  Send(TRAY_EVENT_RECEIVING_TOUCHED);
  EXPECT_EQ(game->traysFilled, 1);
  EXPECT_TRUE(Voices().empty());
  game->guideOn = 1;
  Send(TRAY_EVENT_REPLACED);
  Send(TRAY_EVENT_REPLACED);
  EXPECT_TRUE(VoiceAsked(VOICE_TRAY_FILLED));
  EXPECT_TRUE(VoiceAsked(VOICE_THIRD_TRAY_FILLED));  // the third filled tray
  Send(TRAY_EVENT_LEAVING_TOUCHED);
  EXPECT_TRUE(VoiceAsked(VOICE_FULL_TRAY_TOUCHED));
  Send(TRAY_EVENT_LEAVING_TOUCHED);  // no tray waits to leave: no hold
  EXPECT_FALSE(VoiceAsked(VOICE_FULL_TRAY_HELD));
  EXPECT_EQ(game->trayTouches, 2);
  Send(TRAY_EVENT_RECEIVING_TOUCHED);
  EXPECT_TRUE(VoiceAsked(VOICE_RECEIVING_TRAY_TOUCHED));
  Send(2);
  EXPECT_EQ(game->score, 1);
  // Outside play the tray events still count the trays.
  game->state = GN_FINISH;
  Send(GAME_EVENT_SERVED, 2);
  EXPECT_EQ(game->score, 1);
  EXPECT_EQ(game->trays.Receiving().count, 1u);
}

TEST_F(GameNormalPace, FortiethBallBannerFirstTouchTurnsEveryCookingBall) {
  game->state = game->nextState = GN_PLAY;
  game->score = 39;
  ClearSounds();
  game->OnGameEvent(0, GAME_EVENT_SERVED, 0, 0);
  EXPECT_EQ(game->score, 40);
  EXPECT_EQ(game->bannerCountdown, 300u);
  EXPECT_EQ(CountSound(SE_DRUM_ROLL), 1);
  CDS_AnimeSpr* banner = game->sprites.At(GN_SPR_BANNER);
  ASSERT_TRUE(banner->visible);
  for (int i = 0; i < 90; ++i) {
    game->sprites.Update(16.0f);
    game->UpdateBanner(16.5f);
  }
  ASSERT_FALSE(banner->IsActive());
  EXPECT_EQ(game->sprites.At(GN_SPR_BANNER_HINT)->visible, 1);
  // The banner stops on its first frame before it is touched.
  EXPECT_FALSE(banner->playing);
  EXPECT_EQ(banner->currentFrame, 0);

  for (int i : {2, 5, 17}) {
    ball(i).SetState(BALL_IDLE);
    ball(i).SetState(BALL_COOKING);
  }
  ball(6).SetState(BALL_IDLE);
  const DSPoint onBanner{60.0f, 40.0f};
  // Without the guide the banner does not listen.
  game->HandleGuideTouch(onBanner);
  EXPECT_EQ(ball(2).state, BALL_COOKING);
  game->guideOn = 1;
  game->HandleGuideTouch(onBanner);
  for (int i : {2, 5, 17}) EXPECT_EQ(ball(i).state, BALL_TURNING) << i;
  EXPECT_EQ(ball(6).state, BALL_IDLE);
  EXPECT_TRUE(ball(6).squash);  // idle balls only wobble
  EXPECT_EQ(game->sprites.At(GN_SPR_BANNER_HINT)->visible, 0);
  EXPECT_EQ(game->wobbleCountdown, 90u);
  EXPECT_TRUE(VoiceAsked(VOICE_BANNER_TOUCHED));
  // Later touches only wobble the banner.
  ball(2).SetState(BALL_COOKING);
  game->HandleGuideTouch(onBanner);
  EXPECT_EQ(ball(2).state, BALL_COOKING);
  EXPECT_EQ(game->bannerTouches, 2u);
  // The banner leaves after its 300 steps.
  for (int i = 0; i < 320; ++i) {
    game->sprites.Update(16.0f);
    game->UpdateBanner(16.5f);
  }
  EXPECT_EQ(game->bannerCountdown, 0u);
  EXPECT_TRUE(banner->flags & kFrameMirrorX);
}

}  // namespace

namespace {

class GameNormalSettings : public screentest::ScreenTest {};

TEST_F(GameNormalSettings, StoredSettingsGoThroughTheOneClamp) {
  struct Row {
    int32_t playTime, difficulty;
    uint32_t ms, level;
    int cells;
  };
  for (const Row& r : {Row{0, 0, 5000, 0, 3}, Row{2, 1, 200000, 1, 4}, Row{4, 2, 300000, 2, 4},
                       Row{9, 7, 300000, 2, 4}, Row{-3, -1, 5000, 0, 3}}) {
    Record().playTime = r.playTime;
    Record().difficulty = r.difficulty;
    auto m = Start<CMod_GameNormal>(MOD_GAME_NORMAL, 0);
    EXPECT_EQ(m->playTimeMs, r.ms) << r.playTime;
    EXPECT_EQ(m->level, r.level) << r.difficulty;
    EXPECT_EQ(m->remaining, r.ms / 100);
    EXPECT_EQ(m->timeDisplay.cellCount, r.cells);
    m->ResetSpawner();  // reads the spawn tables by level
    EXPECT_GE(m->spawnCountdown, 1u);
    m->Release();
  }
}

}  // namespace
