// The resident module steps the burst pool through the game hooks the program binds.
#include <gtest/gtest.h>

#include "brgame/wiring.h"
#include "engine/geometry/colour.h"
#include "game/effect/effect_pool.h"
#include "tests/support/screen_driver.h"

namespace {

class EffectHooks : public screentest::ScreenTest {
 protected:
  void TearDown() override {
    ResetEffects();
    ScreenTest::TearDown();
  }
};

TEST_F(EffectHooks, ResidentUpdateStepsTheBurstsWithTheFrameTime) {
  ScopedBindings bindings;
  bindings.System().game = &ProgramGameHooksInstance();
  ResetEffects();
  ASSERT_EQ(SpawnEffect(300, 300, kWhite, 200, 1, 1, 1), 19);
  const float rate = g_EffectPool.slots[19].particles[0].rate;
  for (int i = 0; i < 3; ++i) {
    plat::testclock::Advance(17);
    Resident().Update();
  }
  // Three frames of 17 ms: three steps, 3 ms carried.
  EXPECT_FLOAT_EQ(g_EffectPool.slots[19].particles[0].age, 3 * rate);
  EXPECT_EQ(g_EffectPool.accumulator, 3u);
}

}  // namespace
