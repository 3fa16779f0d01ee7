// A whole play of the normal game on the screen driver, time setting 0 (5 s): the timeline from
// Init, presses on the cooking balls serving them, one ball left to burn, the finish, the fade
// and the result handed over; read-backs of what the player sees at each point.
#include <gtest/gtest.h>

#include <map>

#include "engine/geometry/projection.h"

#include "engine/sound/sound_ids.h"
#include "tests/game/griddle_fixture.h"
#include "tests/game/read_back.h"

namespace {

using screentest::SoundStart;

// The lettering's outline colours of the READY and GO pictures.
constexpr uint32_t kReadyBlue = 0xFF2060E0;
constexpr uint32_t kGoOrange = 0xFFE06000;

class GameNormalPlay : public ReadBackTest {
 protected:
  // Runs frames until the module enters `state` (drawn: the screen is looked at then); the
  // clock when it did.
  uint32_t UntilState(CMod_GameNormal& m, int32_t s, bool drawn = false) {
    const auto entered = [&] { return m.state == s; };
    EXPECT_TRUE(drawn ? WatchUntil(m, entered, 2000) : RunUntil(m, entered, 2000)) << s;
    return Elapsed();
  }
  static bool Differs(uint32_t a, uint32_t b) { return !Near(a, b, 24); }
  static DSPoint Centre(const CTeppanBall& b) { return b.Centre(); }
};

TEST_F(GameNormalPlay, FiveSecondPlayFromPourToResult) {
  Record().playTime = 0;
  auto m = Start<CMod_GameNormal>(MOD_GAME_NORMAL, 0);
  // " 5.0": a blank cell, then 5, the dot and the tenths.
  ASSERT_EQ(m->timeDisplay.cellCount, 3);
  EXPECT_EQ(m->timeDisplay.codes, (std::vector<uint16_t>{kBlankGlyph, 5, 0}));
  EXPECT_EQ(m->scoreDisplay.codes, (std::vector<uint16_t>{kBlankGlyph, kBlankGlyph, 0}));

  // 500 ms, then twenty pours 128 ms apart (120 ms waits in 16 ms steps).
  const uint32_t pourStart = UntilState(*m, GN_POUR, true);
  EXPECT_EQ(pourStart, 544u);
  const DSPoint hole7 = Centre(m->griddle.balls[7]);
  const uint32_t emptyPlate = Pixel(static_cast<int>(hole7.x), static_cast<int>(hole7.y));
  std::map<int, uint32_t> poured;
  auto notePours = [&] {
    for (int i = 0; i < kHoleCount; ++i)
      if (!poured.count(i) && m->griddle.balls[i].state != BALL_EMPTY) poured[i] = Elapsed();
    return m->state == GN_READY_GO;
  };
  notePours();
  ASSERT_TRUE(RunUntil(*m, notePours, 1000));
  for (int i = 0; i < kHoleCount; ++i) EXPECT_EQ(poured[i], pourStart + 128u * static_cast<uint32_t>(i)) << i;
  EXPECT_GE(CountSound(SE_POUR), 2);
  // READY 2 s after the last pour's step; its voice clip.
  EXPECT_EQ(Elapsed(), pourStart + 20 * 128 + 2000);
  EXPECT_EQ(CountSound(CLIP_READY), 1);
  EXPECT_TRUE(m->sprites.At(GN_SPR_READY)->visible);
  Frames(*m, 30);
  const DSPoint ballAt = Centre(m->griddle.balls[7]);
  EXPECT_TRUE(Differs(Pixel(static_cast<int>(ballAt.x), static_cast<int>(ballAt.y)), emptyPlate));  // a ball
  // READY's blue lettering over the plate; GO's orange not yet.
  const ScreenBox goBox{291, 310, 442, 148};
  EXPECT_GT(CountNear(Capture(), goBox, kReadyBlue, 30), 2000);
  EXPECT_EQ(CountNear(Capture(), goBox, kGoOrange, 30), 0);
  // Where the tray's first ball will sit, while the tray is empty.
  DSScreenPoint trayPlace;
  float ux = 0, uy = 0;
  ASSERT_TRUE(ProjectToScreen(m->trays.Receiving().balls[0].targetPosition, trayPlace, ux, uy));
  const uint32_t emptyTray = Pixel(static_cast<int>(trayPlace.x), static_cast<int>(trayPlace.y));
  ASSERT_TRUE(RunUntil(*m, [&] { return m->sprites.At(GN_SPR_GO)->visible; }, 200));
  const uint32_t goAt = Elapsed();
  EXPECT_EQ(goAt, pourStart + 20 * 128 + 2000 + 1504);
  EXPECT_EQ(CountSound(CLIP_GO), 1);
  Frames(*m, 30);
  EXPECT_EQ(CountSound(SE_START_SIGNAL), 1);  // 250 ms after GO
  // GO's orange in its place, READY gone.
  EXPECT_GT(CountNear(Capture(), goBox, kGoOrange, 30), 2000);
  EXPECT_EQ(CountNear(Capture(), goBox, kReadyBlue, 30), 0);

  // The start music, then play.
  const uint32_t playAt = UntilState(*m, GN_PLAY);
  EXPECT_EQ(playAt, goAt + 1504 + 32);
  EXPECT_EQ(CountEntry(MUSIC_PLAY), 1);
  EXPECT_EQ(m->griddle.active, 1);

  // Presses on cooking balls from their 20th frame; the first ball to cook is left to burn.
  int leftToBurn = -1;
  int burntSeenAt = -1;
  uint32_t burntMarkPixel = 0, plateUnderMark = 0;
  while (m->state == GN_PLAY) {
    bool pressed = false;
    for (int i = 0; i < kHoleCount && !pressed; ++i) {
      const CTeppanBall& b = m->griddle.balls[i];
      if (b.state != BALL_COOKING) continue;
      if (leftToBurn < 0) leftToBurn = i;
      if (i == leftToBurn || b.framesInState < 20) continue;
      const DSPoint c = Centre(b);
      Press(static_cast<int>(c.x), static_cast<int>(c.y));
      pressed = true;
    }
    Frame(*m);
    Lift();
    if (leftToBurn >= 0 && burntSeenAt < 0 && m->griddle.balls[leftToBurn].state == BALL_BURNT &&
        m->griddle.balls[leftToBurn].framesInState > 40) {
      burntSeenAt = leftToBurn;
      const DSPoint c = Centre(m->griddle.balls[leftToBurn]);
      burntMarkPixel = Pixel(static_cast<int>(c.x), static_cast<int>(c.y));
      plateUnderMark = emptyPlate;
    }
  }
  EXPECT_GE(m->score, 1);
  EXPECT_GE(m->burnt, 1);
  ASSERT_GE(burntSeenAt, 0);
  EXPECT_TRUE(Differs(burntMarkPixel, plateUnderMark));  // the burnt mark over the hole
  EXPECT_EQ(Elapsed(), playAt + 16 + 5000 - 8);

  // FINISH: the whistle now, the voice 500 ms later, the finish picture over the plate.
  EXPECT_EQ(m->state, GN_FINISH);
  const SoundStart* whistle = FindSound(SE_WHISTLE);
  ASSERT_NE(whistle, nullptr);
  Frames(*m, 40);
  const SoundStart* voice = FindSound(CLIP_FINISH_A) ? FindSound(CLIP_FINISH_A) : FindSound(CLIP_FINISH_B);
  ASSERT_NE(voice, nullptr);
  // The channel's start delay runs in the sound manager's 50 ms updates.
  EXPECT_GE(voice->time - whistle->time, 450u);
  EXPECT_LE(voice->time - whistle->time, 550u);
  EXPECT_TRUE(m->sprites.At(GN_SPR_FINISH)->visible);
  for (const CTeppanBall& b : m->griddle.balls) EXPECT_EQ(b.state, BALL_FROZEN);
  EXPECT_EQ(m->timeDisplay.codes, (std::vector<uint16_t>{kBlankGlyph, 0, 0}));
  // The score digits as counted.
  const int32_t shown = (m->scoreDisplay.codes[2] == kBlankGlyph ? 0 : m->scoreDisplay.codes[2]) +
                        10 * (m->scoreDisplay.codes[1] == kBlankGlyph ? 0 : m->scoreDisplay.codes[1]);
  EXPECT_EQ(shown, m->score);
  EXPECT_TRUE(Differs(Pixel(static_cast<int>(trayPlace.x), static_cast<int>(trayPlace.y)), emptyTray));  // a served ball
  SaveFrame("game_normal_finish.png");

  // 4 s later the fade to white, then the result module.
  ASSERT_TRUE(WatchUntil(*m, [&] { return !Requests().empty(); }, 400));
  EXPECT_EQ(Requests(), std::vector<int32_t>{MOD_RESULT});
  EXPECT_TRUE(Near(Pixel(512, 384), 0xFFFFFFFFu, 8));
  const int32_t score = m->score, burnt = m->burnt;
  Play().rank = 5;
  Play().bonusGrade = 3;
  m->Release();
  EXPECT_EQ(Play().score, score);
  EXPECT_EQ(Play().burnt, burnt);
  EXPECT_EQ(Play().rank, 0);
  EXPECT_EQ(Play().bonusGrade, 0);
}

}  // namespace
