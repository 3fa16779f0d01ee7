// The bonus game on the screen driver: its opening waits, the three closing roads into the
// result after the bonus, the bonus time grade of the 26th turn, the voice lines of the count
// and of the direction changes, the debug keys and what Release hands on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/sound/sound_ids.h"
#include "engine/sound/voice_situations.h"
#include "engine/texture/texture_loader.h"
#include "game/bonus/game_bonus.h"
#include "game/grading/grading.h"
#include "platform/gfx/texture.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "tests/support/screen_driver.h"

namespace {

// A full turn in radians; ForceTurn scales it by the ball's sign so the spin angle lands exactly
// one turn round in the required direction.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Each test starts its own bonus module on the driver; the helpers write straight into the
// module's fields to skip the waits and the real dragging.
class BonusScreenTest : public screentest::ScreenTest {
 protected:
  // The returned pointer owns the module; tests that check what Release hands on call Release
  // themselves before the pointer goes.
  std::unique_ptr<CMod_GameBonus> StartBonus() {
    auto m = Start<CMod_GameBonus>(MOD_GAME_BONUS, 0);
    return m;
  }
  // An ASSERT inside a helper only returns from the helper, so a play that is not reached within
  // 1,200 steps fails the test but lets the caller run on.
  void RunToPlay(CMod_GameBonus& m) { ASSERT_TRUE(RunUntil(m, [&] { return m.state == BONUS_PLAY; }, 1200)); }
  // The ball counts one turn in the required direction at its next step.
  void ForceTurn(CMod_GameBonus& m) {
    // Sets the angle to a whole turn, a speed of one in the sign's direction and a boost of 10,
    // then steps at most four times until the turn count moves.
    CLargeTeppan& ball = m.griddle.ball;
    ball.spinAngle = static_cast<float>(ball.sign) * kTwoPi;
    ball.spinSpeed = static_cast<float>(ball.sign);
    ball.boost = 10;
    const int32_t before = ball.turns;
    // The result of RunUntil is not checked here; the tests that force turns check what the turns
    // led to afterwards.
    RunUntil(m, [&] { return ball.turns != before; }, 4);
  }
  // The play timer reads `ms` from now on (no hitch: its last update is now).
  void SetPlayElapsed(CMod_GameBonus& m, uint32_t ms) {
    // Moving the start back by `ms` makes the elapsed time read `ms`; setting `last` to now keeps
    // the timer from seeing a gap since its previous update.
    m.playTimer.start = plat::TimeGetTime() - ms;
    m.playTimer.last = plat::TimeGetTime();
    m.playTimer.step = 16;
    m.playTimer.level = 0;
  }
  // Waits up to 4,000 steps for the module to ask for its next module.
  bool RunToRequest(CMod_GameBonus& m) { return RunUntil(m, [&] { return !Requests().empty(); }, 4000); }
};

TEST_F(BonusScreenTest, ThePlayStartsAfterTheTitleAndTheCountIn) {
  auto m = StartBonus();
  // Before the title has run, all three cells of the time display are blank.
  EXPECT_EQ(m->timeDisplay.codes, (std::vector<uint16_t>{kBlankGlyph, kBlankGlyph, kBlankGlyph}));
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == BONUS_COUNT_IN; }, 1200));
  // 500 ms, then the title's 1,000 + 1,500 + 800 + 1,500 + 800 ms.
  EXPECT_NEAR(static_cast<double>(Elapsed()), 6100.0, 64.0);
  EXPECT_EQ(m->timeDisplay.codes, (std::vector<uint16_t>{3, 0, 0}));
  // Touch stays off through the count-in and only comes on with the play.
  EXPECT_FALSE(m->griddle.touchOn);
  RunToPlay(*m);
  // Then the count-in's 4 x 1,000 ms; each change of state takes one more step.
  EXPECT_GE(Elapsed(), 10100u);
  EXPECT_LE(Elapsed(), 10300u);
  // The scent opens as the play starts; Release below closes it again.
  EXPECT_EQ(Resident().scentOpen, 1);
  EXPECT_EQ(m->griddle.ball.state, LT_PLAY);
  EXPECT_TRUE(m->griddle.touchOn);
  EXPECT_TRUE(m->playTimer.IsRunning());
  EXPECT_EQ(CountSound(SE_COUNT_IN), 1);
  // Leaving in the middle of the play (TEST, the adjust mode) closes the scent.
  m->Release();
  EXPECT_EQ(Resident().scentOpen, 0);
  // A play left before any reveal hands on score 0, rank 0 and the lowest grade, 1.
  EXPECT_EQ(Play().bonusScore, 0);
  EXPECT_EQ(Play().rank, 0);
  EXPECT_EQ(Play().bonusGrade, 1);
}

TEST_F(BonusScreenTest, TheTwentySixthTurnGradesTheTimeLeft) {
  struct Case { uint32_t ms; uint8_t kind; };
  // Each pair sits either side of a boundary: 9,099 ms gives kind 5 and 9,100 ms kind 4; 14,099 ms
  // gives 2 and 14,100 ms gives 1.
  const Case cases[] = {{9099, 5}, {9100, 4}, {14099, 2}, {14100, 1}};
  auto m = StartBonus();
  RunToPlay(*m);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms");
    // Reset on each case so that the kind seen after the 26th event comes from this case's time,
    // and the count is set so the second event makes 26.
    m->griddle.ball.revealKind = 0;
    m->count = 24;
    SetPlayElapsed(*m, c.ms);
    m->OnGameEvent(0, 0, 0, 0);  // the 25th
    EXPECT_EQ(m->griddle.ball.revealKind, 0);
    m->OnGameEvent(0, 0, 0, 0);  // the 26th
    EXPECT_EQ(m->griddle.ball.revealKind, c.kind);
    m->OnGameEvent(0, 0, 0, 0);  // later turns keep the grade
    EXPECT_EQ(m->griddle.ball.revealKind, c.kind);
  }
  // Outside the play nothing counts.
  m->state = BONUS_TIME_UP;
  m->OnGameEvent(0, 0, 0, 0);
  // The last case left the count at 27; the event at BONUS_TIME_UP adds nothing to it.
  EXPECT_EQ(m->count, 27);
}

TEST_F(BonusScreenTest, CountVoicesAroundTheQuietWindow) {
  auto m = StartBonus();
  RunToPlay(*m);
  // Counts 19 and 20 stay silent; 21 speaks only the near-target line.
  for (int32_t n = 19; n <= 21; ++n) {
    ClearSounds();
    // One below n, so the single event brings the count to n.
    m->count = n - 1;
    m->OnGameEvent(0, 0, 0, 0);
    EXPECT_EQ(m->count, n);
    EXPECT_EQ(VoiceAsked(VOICE_BONUS_NEAR_TARGET), n == 21) << "count " << n;
    EXPECT_EQ(Voices().size(), n == 21 ? 1u : 0u) << "count " << n;
  }
  // Outside the window the gate lets a line through at least every fifth turn.
  ClearSounds();
  m->count = 0;
  for (int i = 0; i < 10; ++i) m->OnGameEvent(0, 0, 0, 0);
  EXPECT_GE(Voices().size(), 2u);
  for (const auto& v : Voices()) EXPECT_TRUE(v.situation == VOICE_BONUS_TURN || v.situation == VOICE_BONUS_TURN_RARE);
  ClearSounds();
  // An event with 2 as its second argument speaks the revealed-object line; the events with 1 and
  // 3 add no voice, and none of the three adds to the count, which stays at the 10 from the ten
  // plain turns.
  m->OnGameEvent(0, 2, 4, 0);
  EXPECT_TRUE(VoiceAsked(VOICE_BONUS_OBJECT_REVEALED));
  m->OnGameEvent(0, 1, 0, 0);
  m->OnGameEvent(0, 3, 0, 0);
  EXPECT_EQ(Voices().size(), 1u);
  EXPECT_EQ(m->count, 10);
}

TEST_F(BonusScreenTest, DirectionFlipsAtEachFiveSecondsAndNotAtTimeUp) {
  auto m = StartBonus();
  RunToPlay(*m);
  ClearSounds();
  const uint32_t playStart = m->playTimer.start;
  std::vector<uint32_t> flips;
  int32_t direction = m->griddle.ball.direction;
  ASSERT_TRUE(RunUntil(
      *m,
      [&] {
        // Records each change of direction as milliseconds since the play timer's start.
        if (m->griddle.ball.direction != direction) {
          direction = m->griddle.ball.direction;
          flips.push_back(plat::TimeGetTime() - playStart);
        }
        return m->state == BONUS_TIME_UP;
      },
      2000));
  // Ten more frames after time up, to show that no late flip happens.
  Frames(*m, 10);
  EXPECT_EQ(m->griddle.ball.direction, direction);
  ASSERT_EQ(flips.size(), 5u);
  // Five flips at 5,000, 10,000, 15,000, 20,000 and 25,000 ms, each within one 16 ms frame; the
  // one that would fall at 30,000 ms is time up.
  for (size_t i = 0; i < flips.size(); ++i) EXPECT_NEAR(flips[i], 5000.0 * (i + 1), 16.0) << "flip " << i;
  ASSERT_FALSE(Voices().empty());
  EXPECT_EQ(Voices().front().situation, VOICE_BONUS_DIRECTION);
  // The first voice is the direction line, spoken at the first flip.
  EXPECT_NEAR(static_cast<double>(Voices().front().time - playStart), 5000.0, 16.0);
  for (const auto& v : Voices()) EXPECT_LT(v.time - playStart, 30000u) << "no flip speaks at time up";
}

TEST_F(BonusScreenTest, TheMissedRoadReachesTheResultAsTheWhiteFadeEnds) {
  auto m = StartBonus();
  RunToPlay(*m);
  std::vector<int32_t> states;
  ASSERT_TRUE(RunUntil(
      *m,
      [&] {
        // Only changes of state are recorded, so each state appears once per visit.
        if (states.empty() || states.back() != m->state) states.push_back(m->state);
        return !Requests().empty();
      },
      4000));
  EXPECT_EQ(states, (std::vector<int32_t>{BONUS_PLAY, BONUS_TIME_UP, BONUS_MISSED, BONUS_MISSED_CLOSE}));
  EXPECT_EQ(Requests(), std::vector<int32_t>{MOD_RESULT_BONUS});
  // When the result is asked for, the fade to white has already finished.
  EXPECT_FALSE(IsScreenFading());
  EXPECT_EQ(Resident().fade.targetColour, 0xFFFFFFFFu);
  EXPECT_EQ(m->timeDisplay.dirty, 0);
  EXPECT_EQ(CountSound(SE_FLYER), 4);
  m->Release();
  EXPECT_EQ(Play().bonusScore, 0);
  EXPECT_EQ(Play().bonusGrade, 1);
  EXPECT_EQ(Resident().scentOpen, 0);
}

TEST_F(BonusScreenTest, DebugKeysAndTheReachedAndSpecialRoads) {
  struct Case { uint32_t key; int32_t count; bool special; int32_t grade; };
  // F ends on 10 turns and misses, S on 30 and reaches the target, O takes the special road; F and
  // S hand on grade 1, O grade 5.
  const Case cases[] = {{'F', 10, false, 1}, {'S', 30, false, 1}, {'O', 36, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<char>(c.key));
    // Requests from the previous case's module would otherwise already satisfy the wait below.
    const_cast<std::vector<int32_t>&>(Requests()).clear();
    // Set before the module starts, so the debug keys are read during the play.
    Resident().optionWord |= OPT_DEBUG;
    auto m = StartBonus();
    RunToPlay(*m);
    Frames(*m, 2);
    KeyDown(c.key);
    Frame(*m);
    KeyUp(c.key);
    if (c.key == 'O') {
      // O sets reveal kind 5 and 33 turns; the three forced turns bring the count to 36 and start
      // the special reveal.
      EXPECT_EQ(m->griddle.ball.revealKind, 5);
      EXPECT_EQ(m->griddle.ball.turns, 33);
      for (int i = 0; i < 3; ++i) ForceTurn(*m);
      EXPECT_TRUE(m->griddle.ball.specialReveal);
      EXPECT_EQ(m->griddle.ball.appearance, LOOK_FIGURE);
      EXPECT_TRUE(VoiceAsked(VOICE_BONUS_OBJECT_REVEALED));
    }
    std::vector<int32_t> states;
    ASSERT_TRUE(RunUntil(
        *m,
        [&] {
          if (states.empty() || states.back() != m->state) states.push_back(m->state);
          return !Requests().empty();
        },
        6000));
    // The forced spin may run on for a turn or two.
    if (c.special) {
      EXPECT_GE(m->count, c.count);
    } else {
      EXPECT_EQ(m->count, c.count);
    }
    EXPECT_EQ(LastRequest(), MOD_RESULT_BONUS);
    EXPECT_FALSE(IsScreenFading());
    EXPECT_EQ(Resident().fade.targetColour, 0xFFFFFFFFu);
    // The reached road runs only at 26 turns or more, so F's 10 turns take the missed road.
    const bool reached = c.count >= 26;
    EXPECT_EQ(std::find(states.begin(), states.end(), BONUS_REACHED) != states.end(), reached);
    EXPECT_EQ(std::find(states.begin(), states.end(), BONUS_SPECIAL) != states.end(), c.special);
    if (reached) {
      EXPECT_EQ(states.back(), BONUS_REACHED_CLOSE);
      EXPECT_EQ(m->griddle.ball.state, LT_HIDDEN);
      EXPECT_TRUE(m->revealModel.mesh);
    }
    m->Release();
    // The score handed on is the count of turns, including any the forced spin added.
    EXPECT_EQ(Play().bonusScore, m->count);
    EXPECT_EQ(Play().rank, 0);
    EXPECT_EQ(Play().bonusGrade, c.grade);
    EXPECT_EQ(Resident().scentOpen, 0);
  }
}

TEST_F(BonusScreenTest, TheRankStampIsTheRanksRowFromRankFourOn) {
  // 30 turns ('S') at difficulty 1 and 200 s; the normal score lifts the rank: ranks 3 and 4
  // share the first stamp, 8 takes the last.
  struct Case { int32_t score, rank; const char* stamp; };
  const Case cases[] = {{0, 3, "KTP024"}, {175, 4, "KTP024"}, {203, 5, "KTP025"}, {227, 7, "KTP027"}, {239, 8, "KTP028"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank);
    const_cast<std::vector<int32_t>&>(Requests()).clear();
    Record().difficulty = 1;
    Record().playTime = 2;
    Play().score = c.score;
    Resident().optionWord |= OPT_DEBUG;
    auto m = StartBonus();
    RunToPlay(*m);
    Frames(*m, 2);
    KeyDown('S');
    Frame(*m);
    KeyUp('S');
    // By the reveal's first step the closing sprites are in place, so the stamp can be compared.
    ASSERT_TRUE(RunUntil(*m, [&] { return m->state == BONUS_REVEAL && m->stepsInState >= 1; }, 3000));
    EXPECT_EQ(GradeAfterBonus(Record(), Play()), c.rank);
    DSTextureHandle want;
    ASSERT_TRUE(LoadTextureFile((std::string(".\\data\\imgR\\") + c.stamp + ".png").c_str(), want, 0, nullptr));
    // The third closing sprite carries the rank stamp; it must match the loaded file pixel for
    // pixel at level 0.
    const DSTextureHandle& got = m->closingSprites[2].texture;
    ASSERT_TRUE(got);
    std::vector<uint32_t> wantPixels, gotPixels;
    want->texture->ReadLevel(0, wantPixels);
    got->texture->ReadLevel(0, gotPixels);
    EXPECT_FALSE(wantPixels.empty());
    EXPECT_TRUE(gotPixels == wantPixels) << "the stamp is not " << c.stamp;
    m->Release();
  }
}

}  // namespace
