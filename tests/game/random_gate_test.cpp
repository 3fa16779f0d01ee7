// The random gate: when it opens on a given draw, its latest opening, and how Adjust moves it.
#include <gtest/gtest.h>

#include "game/griddle/random_gate.h"
#include "platform/os/random.h"

TEST(RandomGate, OpensAtTheLatestAfterResetChecksAndStartsOver) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    plat::Srand(seed);
    STRandomGate gate = STRandomGate::Make(6, 1);
    int checks = 0;
    bool opened = false;
    while (!opened && checks < 10) {
      opened = gate.Check();
      ++checks;
    }
    ASSERT_TRUE(opened) << "seed " << seed;
    EXPECT_LE(checks, 6) << "seed " << seed;  // by the sixth check the count is 1: x % 1 == 1 / 2
    EXPECT_EQ(gate.count, 6u);
  }
}

TEST(RandomGate, CheckFollowsTheDrawModuloTheCount) {
  // Replays the generator to know each draw and checks the rule draw % count == count / 2.
  plat::Srand(7);
  STRandomGate gate = STRandomGate::Make(280, 1);
  for (int i = 0; i < 500; ++i) {
    const uint32_t before = gate.count;
    plat::Srand(1000 + i);
    const uint32_t draw = static_cast<uint32_t>(plat::Rand());
    plat::Srand(1000 + i);
    const bool opened = gate.Check();
    EXPECT_EQ(gate.previous, before);
    EXPECT_EQ(opened, before == 0 || draw % before == before / 2);
    EXPECT_EQ(gate.count, opened ? 280u : before - 1);
  }
}

TEST(RandomGate, ZeroCountOpensWithoutADrawAndStepsClampAtZero) {
  STRandomGate gate = STRandomGate::Make(5, 3);
  gate.count = 0;
  plat::Srand(3);
  const int next = plat::Rand();
  plat::Srand(3);
  EXPECT_TRUE(gate.Check());
  EXPECT_EQ(plat::Rand(), next);  // no draw taken
  gate.count = 2;
  // A count of 2 opens on odd draws only; on an even one the step of 3 clamps the count at 0.
  for (unsigned seed = 1;; ++seed) {
    plat::Srand(seed);
    if (plat::Rand() % 2 == 0) {
      plat::Srand(seed);
      break;
    }
  }
  EXPECT_FALSE(gate.Check());
  EXPECT_EQ(gate.count, 0u);
}

TEST(RandomGate, AdjustMovesTheCountFromThePreviousOne) {
  struct Row {
    uint32_t previous;
    bool played;
    uint32_t count;
  };
  for (const Row& r : {Row{1, true, 2}, Row{0, true, 1}, Row{5, false, 3}, Row{2, false, 0}, Row{1, false, 0}}) {
    STRandomGate gate = STRandomGate::Make(1, 1);
    gate.previous = r.previous;
    gate.count = 77;
    gate.Adjust(r.played);
    EXPECT_EQ(gate.count, r.count) << r.previous << " " << r.played;
    EXPECT_EQ(gate.previous, r.count);
  }
}
