// The result screens on the screen driver: the fail and pass roads after the normal game, the
// count waiting for the icons, the ranks after the bonus game, and a screen without a resident
// module or without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/sound/sound_ids.h"
#include "game/effect/confetti.h"
#include "game/effect/hanabi_effect.h"
#include "game/grading/grading.h"
#include "game/result/result.h"
#include "tests/support/screen_driver.h"
#include "tests/support/scoped_globals.h"

namespace {

// Adds to the driver a record of the states a result screen passes through; the fixture never
// clears it, so a test that starts several screens clears it before each one.
class ResultScreenTest : public screentest::ScreenTest {
 protected:
  // Runs until a module is requested, noting each state entered.
  bool RunToRequest(CMod_Result& m, int maxFrames = 3000) {
    // The predicate runs once per frame: a state is appended only when it differs from the last
    // one noted, so each entry into a state shows once, in order, and the run stops on the first
    // frame with any request.
    return RunUntil(
        m,
        [&] {
          if (states.empty() || states.back() != m.state) states.push_back(m.state);
          return !Requests().empty();
        },
        maxFrames);
  }
  // A checksum of the certificate's rank picture as drawn.
  uint64_t StampPixels() {
    // Samples every third pixel of the box x 390..639, y 300..479, drops alpha and folds the
    // pixels into a polynomial hash with multiplier 1000003, wrapping as uint64_t does; the tests
    // only compare these sums for equality.
    uint64_t sum = 0;
    for (int y = 300; y < 480; y += 3)
      for (int x = 390; x < 640; x += 3) sum = sum * 1000003u + (Pixel(x, y) & 0xFFFFFFu);
    return sum;
  }
  std::vector<int32_t> states;
};

// A score of 49 is one under the 50 that passes in StatesOfEachRoad, so the rank and the pass flag
// are already 0 right after Start.
TEST_F(ResultScreenTest, FailAfterTheNormalGameShowsTheFailCertificateAndAsksForTheNameEntry) {
  Record().difficulty = 1;
  Play().score = 49;
  auto m = Start<CMod_Result>(MOD_RESULT, 0);
  EXPECT_EQ(Play().rank, 0);
  EXPECT_EQ(m->pass, 0);
  // The close state comes before the request, so the two waits are met one after the other.
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_CLOSE; }, 3000));
  ASSERT_TRUE(RunToRequest(*m));
  EXPECT_EQ(Requests(), std::vector<int32_t>{MOD_NAME_ENTRY});
  EXPECT_EQ(m->griddle.ball.state, LT_IDLE) << "the large griddle stays out of the fail road";
  EXPECT_TRUE(FindSound(SE_COUNT_ENDS));
}

TEST_F(ResultScreenTest, StatesOfEachRoad) {
  // Each case lists the states in their order of entry for a score one under and one at 50, with
  // the module asked for next and the rank written to the play result.
  struct Case { int variant; int32_t score; std::vector<int32_t> states; int32_t request; int32_t rank; };
  const Case cases[] = {
      {0, 49, {RESULT_OPEN, RESULT_COUNT, RESULT_CERTIFICATE, RESULT_CLOSE}, MOD_NAME_ENTRY, 0},
      {0, 50, {RESULT_OPEN, RESULT_COUNT, RESULT_ANNOUNCE, RESULT_GRIDDLE, RESULT_TO_BONUS}, MOD_GAME_BONUS, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "score " << c.score);
    states.clear();
    Record().difficulty = 1;
    Play().score = c.score;
    // Variant 0 starts the normal game's result, any other variant the bonus result.
    auto m = Start<CMod_Result>(c.variant == 0 ? MOD_RESULT : MOD_RESULT_BONUS, c.variant);
    ASSERT_TRUE(RunToRequest(*m));
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(LastRequest(), c.request);
    EXPECT_EQ(Play().rank, c.rank);
    // Only the pass road presents the large griddle, ends the fade-out at 1 and leaves the board
    // idle.
    if (c.score >= 50) {
      EXPECT_EQ(m->griddle.ball.state, LT_PRESENT);
      EXPECT_FLOAT_EQ(m->fadeOutProgress, 1.0f);
      EXPECT_FALSE(m->board.IsActive());
    }
    // Release, cleared sounds and cleared requests let the next case start from nothing;
    // Requests() is reached only as const, hence the cast, and a request left over would make
    // RunToRequest stop on its first frame.
    m->Release();
    ClearSounds();
    const_cast<std::vector<int32_t>&>(Requests()).clear();
  }
}

TEST_F(ResultScreenTest, PassShowsTheBoardThenFadesToTheLargeGriddle) {
  Record().difficulty = 1;
  Play().score = 50;
  auto m = Start<CMod_Result>(MOD_RESULT, 0);
  // Waits two steps into the announce state before the board is read.
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_ANNOUNCE && m->stepsInState >= 2; }, 3000));
  // The board has arrived: its picture stands at (142, 164).
  Frame(*m);
  EXPECT_FALSE(m->board.IsActive());
  EXPECT_FLOAT_EQ(m->board.targetX, 0.0f);
  EXPECT_TRUE(Near(Pixel(512, 200), 0xFFFFE0A0, 60)) << std::hex << Pixel(512, 200);
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_TO_BONUS; }, 600));
  Frame(*m);
  EXPECT_EQ(m->griddle.ball.state, LT_PRESENT);
  // The walkers stay off screen through the fade's recolours.
  EXPECT_LT(m->board.At(1)->targetX, -400.0f);
  EXPECT_GT(m->board.At(2)->targetX, 1200.0f);
  EXPECT_TRUE(RunToRequest(*m));
  EXPECT_EQ(LastRequest(), MOD_GAME_BONUS);
}

TEST_F(ResultScreenTest, TheCountEndsOnlyAfterTheLastIconHasLanded) {
  Play().score = 25;  // 19 icons
  auto m = Start<CMod_Result>(MOD_RESULT, 0);
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_CERTIFICATE; }, 3000));
  EXPECT_EQ(m->iconPile.sprites.size(), 19u);
  EXPECT_EQ(m->iconsLanded, 19);
  std::vector<uint32_t> landed;
  for (const auto& s : Sounds())
    if (s.entry == SoundIdTable[0x10]) landed.push_back(s.time);
  ASSERT_EQ(landed.size(), 19u);
  const auto* end = FindSound(SE_COUNT_ENDS);
  ASSERT_TRUE(end);
  // The end sound may fall on the frame of the last landing, hence at least and not after.
  EXPECT_GE(end->time, landed.back());
  // The last icon starts 4,800 ms after the drop and falls for 400.
  const auto* roll = FindSound(SE_COUNT_ROLL);
  ASSERT_TRUE(roll);
  // 4,800 ms of delay plus 400 ms of fall gives 5,200 ms from the roll to the last landing; 40 ms
  // allows for frames of about 16 ms.
  EXPECT_NEAR(static_cast<double>(landed.back() - roll->time), 5200.0, 40.0);
  // For a score of 25 the three count cells end as a blank glyph, 2 and 5.
  EXPECT_EQ(m->count.codes, (std::vector<uint16_t>{kBlankGlyph, 2, 5}));
}

TEST_F(ResultScreenTest, ShortestCountRollsFiftyTwoStepsAndZeroSaysNothing) {
  Play().score = 0;
  auto m = Start<CMod_Result>(MOD_RESULT, 0);
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_COUNT; }, 400));
  // Three zeros must show within ten frames of the count starting.
  ASSERT_TRUE(RunUntil(*m, [&] { return m->count.codes == std::vector<uint16_t>{0, 0, 0}; }, 10));
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_CERTIFICATE; }, 1000));
  const auto* roll = FindSound(SE_COUNT_ROLL);
  const auto* end = FindSound(SE_COUNT_ENDS);
  ASSERT_TRUE(roll && end);
  // 52 steps of about 16 ms each is 832 ms between the roll and the end sound, give or take 20 ms.
  EXPECT_NEAR(static_cast<double>(end->time - roll->time), 52.0 * 16, 20.0);
  EXPECT_EQ(CountSound(CLIP_RESULT_COUNTED), 0);
  EXPECT_EQ(m->iconPile.sprites.size(), 0u);
}

TEST_F(ResultScreenTest, ANegativeValueDropsNoIconAndTheScreenGoesOn) {
  // A hand-edited record or a test start can hand the screen a value below zero.
  for (const int variant : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "variant " << variant);
    Record().difficulty = 1;
    // Variant 0 puts -1 in the normal score and variant 1 in the bonus score; on both roads no
    // icon is pending, so the count does not wait, and the screen goes on to the name entry.
    Play().score = variant == 0 ? -1 : 0;
    Play().bonusScore = variant == 1 ? -1 : 0;
    states.clear();
    auto m = Start<CMod_Result>(variant == 0 ? MOD_RESULT : MOD_RESULT_BONUS, variant);
    ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_CERTIFICATE; }, 1000));
    EXPECT_EQ(m->iconPile.sprites.size(), 0u);
    EXPECT_FALSE(m->IconsPending());
    EXPECT_EQ(CountSound(variant == 0 ? CLIP_RESULT_COUNTED : CLIP_BONUS_RESULT_COUNTED), 0) << "no closing voice";
    ASSERT_TRUE(RunToRequest(*m));
    EXPECT_EQ(LastRequest(), MOD_NAME_ENTRY);
    m->Release();
    ClearSounds();
    const_cast<std::vector<int32_t>&>(Requests()).clear();
  }
}

TEST_F(ResultScreenTest, AfterTheBonusTheRankPicksCelebrationAndPicture) {
  struct Case { int32_t bonus; int32_t rank; bool confetti, fireworks; };
  // Bonuses of 10, 20, 30 and 40 give ranks 1 to 4 and 95 gives rank 8; confetti comes with ranks
  // 2, 4 and 8 and fireworks with ranks 3, 4 and 8.
  const Case cases[] = {{10, 1, false, false}, {20, 2, true, false}, {30, 3, false, true}, {40, 4, true, true}, {95, 8, true, true}};
  std::set<uint64_t> stamps;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank);
    Record().difficulty = 1;
    Record().playTime = 2;
    Play().score = 0;  // adds nothing: the bonus alone ranks
    Play().bonusScore = c.bonus;
    auto m = Start<CMod_Result>(MOD_RESULT_BONUS, 1);
    EXPECT_EQ(m->rank, c.rank);
    EXPECT_EQ(Play().rank, c.rank);
    EXPECT_EQ((m->celebration & kCelebrateConfetti) != 0, c.confetti);
    EXPECT_EQ((m->celebration & kCelebrateFireworks) != 0, c.fireworks);
    // The global effects exist right after Start only for the ranks that use them, and Release
    // leaves both null again.
    EXPECT_EQ(g_Confetti != nullptr, c.confetti);
    EXPECT_EQ(g_HanabiEffect != nullptr, c.fireworks);
    ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_CLOSE; }, 3000));
    EXPECT_TRUE(m->celebrationRunning);
    // Fireworks darken the screen towards 0xA0000000; without them the darkening target is 0.
    EXPECT_EQ(m->darkening.targetColour, c.fireworks ? 0xA0000000u : 0u);
    // Two more frames draw the certificate before its picture is sampled.
    Frames(*m, 2);
    stamps.insert(StampPixels());
    m->Release();
    EXPECT_FALSE(g_Confetti);
    EXPECT_FALSE(g_HanabiEffect);
  }
  EXPECT_EQ(stamps.size(), 5u) << "each rank shows its own picture";
}

TEST_F(ResultScreenTest, WithoutAResidentModuleTheRankStaysZeroAndNothingIsSaid) {
  Play().score = 80;
  Play().rank = 5;
  // The resident module is moved out only for Start and is put back at once, so only the screen's
  // setup runs without it.
  std::unique_ptr<CMyModuleBase> saved = std::move(g_App.resident);
  auto m = Start<CMod_Result>(MOD_RESULT_BONUS, 1);
  g_App.resident = std::move(saved);
  EXPECT_EQ(m->rank, 0);
  EXPECT_EQ(m->finalValue, 0);
  EXPECT_EQ(m->celebration, 0);
  EXPECT_EQ(Play().rank, 5) << "no play result is written";
  ASSERT_TRUE(RunUntil(*m, [&] { return m->state == RESULT_CLOSE; }, 3000));
  EXPECT_EQ(CountSound(CLIP_BONUS_RESULT_COUNTED), 0);
}

TEST_F(ResultScreenTest, WithoutADeviceTheCountAndTheBoardStillAdvance) {
  struct Case { int32_t score; int32_t stateReached; };
  // A score of 25 must reach RESULT_CLOSE and a score of 50 RESULT_GRIDDLE while g_DeviceInst is
  // null; ScopedGlobal puts the device back when its block ends, before Release.
  for (const Case c : {Case{25, RESULT_CLOSE}, Case{50, RESULT_GRIDDLE}}) {
    SCOPED_TRACE(testing::Message() << "score " << c.score);
    Record().difficulty = 1;
    Play().score = c.score;
    auto m = Start<CMod_Result>(MOD_RESULT, 0);
    bool reached = false;
    {
      ScopedGlobal<CDSDeviceInst*> noDevice(g_DeviceInst, nullptr);
      reached = RunUntil(*m, [&] { return m->state == c.stateReached; }, 3000);
    }
    EXPECT_TRUE(reached);
    m->Release();
  }
}

}  // namespace
