// The griddle: its 16 ms steps, the voice-cue gates and situations, the burnt balls' smoke
// spreading to a neighbour, and the sizzle levels that follow what lies on the plate.
#include <gtest/gtest.h>

#include "engine/sound/voice_situations.h"
#include "platform/os/random.h"
#include "tests/game/griddle_fixture.h"

namespace {

using griddletest::GriddleTest;

class Teppan : public GriddleTest {};

// Every ball starts idle so that the only change in ball 0 is its frame count.
TEST_F(Teppan, StepsOnlyAboveSixteenMillisecondsAndKeepsTheRest) {
  for (CTeppanBall& b : griddle().balls) b.SetState(BALL_IDLE);
  // Exactly 16 ms is not more than one step, so no step runs and all 16 ms stay in the
  // accumulator.
  griddle().Update(16.0f, 0, false, -1, -1);
  EXPECT_EQ(ball(0).framesInState, 0u);
  EXPECT_FLOAT_EQ(griddle().accumulator, 16.0f);
  // 16 + 17 = 33 ms runs two 16 ms steps and leaves 1 ms. Each step adds one frame to an unchanged
  // state, so the count reaches 2.
  griddle().Update(17.0f, 0, false, -1, -1);
  EXPECT_EQ(ball(0).framesInState, 2u);
  EXPECT_FLOAT_EQ(griddle().accumulator, 1.0f);
  // A ball that changes state in its step starts the new state at frame 0.
  ball(5).SetState(BALL_NEW);
  // A count far from zero, so that the reset to 0 on the state change shows.
  ball(5).framesInState = 54;
  griddle().Step();
  EXPECT_EQ(ball(5).state, BALL_IDLE);
  EXPECT_EQ(ball(5).framesInState, 0u);
}

TEST_F(Teppan, CountsWhatLiesOnThePlate) {
  ball(0).SetState(BALL_NEW);
  ball(1).SetState(BALL_IDLE);
  ball(2).SetState(BALL_IDLE);
  ball(2).turnCount = 1;
  ball(3).SetState(BALL_TURN_READY);
  // Ball 4 reaches COOKING by way of IDLE rather than being set to COOKING directly.
  ball(4).SetState(BALL_IDLE);
  ball(4).SetState(BALL_COOKING);
  ball(5).SetState(BALL_TURNING);
  plat::Srand(3);  // the burnt ball's draw (48) keeps its smoke from spreading to a neighbour
  ball(6).SetState(BALL_BURNT);
  griddle().CountBalls();
  // Seven balls are given states, but only six of them count as on the plate.
  EXPECT_EQ(griddle().onPlate, 6);
  EXPECT_EQ(griddle().unturned, 3);
  EXPECT_EQ(griddle().cooking, 1);
  EXPECT_EQ(griddle().waiting, 1);
  EXPECT_EQ(griddle().smoking, 1);
}

TEST_F(Teppan, CuesPassTheirGateAndAskForTheirSituation) {
  // Both flags are set so that PlayCue may speak; the last block shows that clearing active
  // silences it.
  griddle().active = 1;
  griddle().cueFlag = 1;
  // Indexed by cue number: cues 0 to 5 ask for these situations in this order.
  const int32_t situations[] = {VOICE_BALL_TURNS,         VOICE_EARLY_PRESS,        VOICE_LATE_PRESS,
                                VOICE_WIPED_BALL_TOUCHED, VOICE_EMPTY_HOLE_TOUCHED, VOICE_BALL_POURED};
  for (int cue = 0; cue < 6; ++cue) {
    ClearSounds();
    griddle().cueGate.count = 0;  // open on the next check
    griddle().PlayCue(cue);
    ASSERT_EQ(Voices().size(), 1u) << cue;
    EXPECT_EQ(Voices()[0].situation, situations[cue]) << cue;
  }
  // The burnt cue has its own gate and picks its situation by burntCount: 1 gives VOICE_BURNT and
  // 2 gives VOICE_BURNT_MORE.
  for (const auto& [burnt, situation] : {std::pair{1, VOICE_BURNT}, std::pair{2, VOICE_BURNT_MORE}}) {
    ClearSounds();
    griddle().burntCount = burnt;
    griddle().burntCueGate.count = 0;
    griddle().PlayCue(CUE_BURNT);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].situation, situation);
  }
  // The cue gate from its reset opens by the sixth request at the latest.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    plat::Srand(seed);
    griddle().cueGate = STRandomGate::Make(6, 1);
    ClearSounds();
    int n = 0;
    // The cap of 10 ends the loop on a gate that never opens, and EXPECT_LE then reports it.
    while (Voices().empty() && n < 10) {
      griddle().PlayCue(CUE_TURN);
      ++n;
    }
    EXPECT_LE(n, 6) << seed;
  }
  // An inactive griddle says nothing.
  griddle().active = 0;
  ClearSounds();
  griddle().cueGate.count = 0;
  griddle().PlayCue(CUE_PRESS);
  EXPECT_TRUE(Voices().empty());
}

TEST_F(Teppan, BurntSmokeSpreadsToANeighbourOnThePlate) {
  for (uint32_t hole : {0u, 4u, 7u, 15u, 19u}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      // Smoke from the last trial is hidden, so only this trial's spread can be counted.
      for (CTeppanBall& b : griddle().balls) b.smoke.Show(false, 0);
      plat::Srand(seed);
      // This is the same first draw that OnBurnt makes after the reseed below, so the test can
      // predict the neighbour.
      const int r = plat::Rand();
      // Holes lie in rows of 5 across 4 rows (20 holes). For example, hole 7 is row 1, column 2.
      int row = static_cast<int>(hole) / 5, col = static_cast<int>(hole) % 5;
      // Bit 3 of the draw picks +1 or −1, bit 2 picks column or row, and the two low bits being
      // zero means no spread. For example, at hole 0, a step of −1 on either axis leaves the
      // plate, so nothing smokes.
      const int d = ((r >> 2) & 2) ? 1 : -1;
      if ((r >> 2) & 1) {
        col += d;
      } else {
        row += d;
      }
      const bool spreads = (r & 3) != 0 && row >= 0 && row < 4 && col >= 0 && col < 5;
      plat::Srand(seed);
      griddle().OnBurnt(hole, true);
      int smoking = 0;
      for (int i = 0; i < kHoleCount; ++i) {
        if (!ball(i).smoke.IsShown()) continue;
        ++smoking;
        EXPECT_EQ(i, row * 5 + col) << hole << " " << seed;
        // The neighbour's smoke waits 3000 before it ends.
        EXPECT_EQ(ball(i).smoke.wait.wait, 3000u);
      }
      EXPECT_EQ(smoking, spreads ? 1 : 0) << hole << " " << seed;
    }
  }
  // 5 holes × 12 seeds gives 60 calls with true. Each records one burnt event, whether or not the
  // smoke spread.
  EXPECT_EQ(recorder.Count(GAME_EVENT_BURNT), 60);
  griddle().burntCount = 1;
  // Starting from 1, two calls with false end at 0, not −1.
  griddle().OnBurnt(3, false);
  griddle().OnBurnt(3, false);
  EXPECT_EQ(griddle().burntCount, 0);
}

TEST_F(Teppan, SizzleLevelsFollowThePlate) {
  griddle().Start();
  ASSERT_EQ(griddle().sizzleStarted, 1);
  struct Row {
    int onPlate, unturned, smoking;
    float v11, v13, v14;
  };
  // The rows fit v11 = 0.2 + 0.8 × onPlate / 20, v13 = (unturned − 2) / 13, held at 0 below two,
  // and v14 = smoking / 2. For example, 8 unturned gives 6/13. Channel 12 stays at 0.6 in every
  // row.
  const Row rows[] = {
      {0, 0, 0, 0.2f, 0.0f, 0.0f},        {10, 2, 1, 0.6f, 0.0f, 0.5f},
      {20, 15, 2, 1.0f, 1.0f, 1.0f},      {20, 8, 0, 1.0f, 6.0f / 13.0f, 0.0f},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < kHoleCount; ++i) {
      CTeppanBall& b = ball(i);
      b.SetState(i < r.onPlate ? BALL_IDLE : BALL_EMPTY);
      b.turnCount = i < r.unturned ? 0 : 1;
      b.smoke.Show(i < r.smoking, 1000);
    }
    griddle().UpdateSizzle(true);
    EXPECT_NEAR(griddle().sizzleVolumes[0], r.v11, 1e-5f) << r.onPlate;
    EXPECT_NEAR(griddle().sizzleVolumes[1], 0.6f, 1e-5f);
    EXPECT_NEAR(griddle().sizzleVolumes[2], r.v13, 1e-5f) << r.unturned;
    EXPECT_NEAR(griddle().sizzleVolumes[3], r.v14, 1e-5f) << r.smoking;
    EXPECT_NEAR(g_SoundManager->GetChannel(11)->volume, r.v11, 1e-5f);
  }
  // The level scales every channel; channel 11 keeps its 0.2 floor of it.
  griddle().sizzleLevel.MoveTo(0.5f, 0);
  for (CTeppanBall& b : griddle().balls) b.SetState(BALL_EMPTY);
  griddle().UpdateSizzle(true);
  EXPECT_NEAR(griddle().sizzleVolumes[0], 0.1f, 1e-5f);
  EXPECT_NEAR(griddle().sizzleVolumes[1], 0.3f, 1e-5f);
  // While the sizzle is started, each of channels 11 to 14 holds a sound, even at an empty plate.
  for (int ch = 11; ch <= 14; ++ch) EXPECT_TRUE(g_SoundManager->GetChannel(ch)->HasSound()) << ch;
  griddle().StopSizzle();
  EXPECT_EQ(griddle().sizzleStarted, 0);
  for (int ch = 11; ch <= 14; ++ch) EXPECT_FALSE(g_SoundManager->GetChannel(ch)->HasSound()) << ch;
}

TEST_F(Teppan, HoleLayoutAndInfo) {
  float p[3], size = 0;
  griddle().GetHoleInfo(7, p, &size);
  // Hole 7 is column 2 and row 1 on a 2.85 pitch: x steps right from −5.71425 and z steps back
  // from 4.275.
  EXPECT_FLOAT_EQ(p[0], -5.71425f + 2.85f * 2);
  EXPECT_FLOAT_EQ(p[2], 4.275f - 2.85f);
  EXPECT_FLOAT_EQ(size, 75.0f);
  // Hole 20 lies past the last hole: its x is 0, but the size is still reported as 75.
  griddle().GetHoleInfo(20, p, &size);
  EXPECT_FLOAT_EQ(p[0], 0.0f);
  EXPECT_FLOAT_EQ(size, 75.0f);
  // Without a listener, served and burnt balls still cycle back to fresh batter.
  griddle().listener = nullptr;
  ball(0).SetState(BALL_SERVED);
  ball(1).SetState(BALL_BURNT);
  bool servedBack = false, burntBack = false;
  // The loop stops as soon as both balls have come back; 2000 steps is only the limit.
  for (int i = 0; i < 2000 && !(servedBack && burntBack); ++i) {
    Step();
    servedBack = servedBack || ball(0).state == BALL_NEW;
    burntBack = burntBack || ball(1).state == BALL_NEW;
  }
  EXPECT_TRUE(servedBack) << "the served ball stays in state " << ball(0).state;
  EXPECT_TRUE(burntBack) << "the burnt ball stays in state " << ball(1).state;
  // Without a listener, nothing reaches the recorder either.
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
