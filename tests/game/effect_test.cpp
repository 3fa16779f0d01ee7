// The shared effects stepped without a device: the burst pool's slots and particles, confetti
// and fireworks, each on fixed 16 ms steps from the elapsed time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "game/effect/confetti.h"
#include "game/effect/effect_pool.h"
#include "game/effect/hanabi_effect.h"
#include "game/effect/quad_transform.h"
#include "platform/os/random.h"

namespace {

// The run-time generator written out again, so that the expectations do not come from the code
// under test.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>(state >> 16 & 0x7FFF);
  }
};

class EffectPool : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Srand(1);
    ResetEffects();
  }
  void TearDown() override { ResetEffects(); }
};

TEST_F(EffectPool, SpawnPlacesBothParticlesByTheirFourDraws) {
  const int32_t slot = SpawnEffect(512, 384, 0x30FFFFFF, 3000, 0.8f, 3.6f, 3.0f);
  ASSERT_EQ(slot, 19);
  Lcg rng{1};
  for (const STBurstParticle& p : g_EffectPool.slots[19].particles) {
    const int r1 = rng.Next(), r2 = rng.Next(), r3 = rng.Next(), r4 = rng.Next();
    const int jx = r1 % 20 - 10, jy = r2 % 20 - 10;
    const double t = 3000.0 + (r3 % 5) * 100.0;
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(512 - 150 + 3 * jx));
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(384 - 150 + 3 * jy));
    EXPECT_FLOAT_EQ(p.vx, static_cast<float>(0.06 * jx));
    EXPECT_FLOAT_EQ(p.vy, static_cast<float>(0.06 * jy));
    EXPECT_FLOAT_EQ(p.rate, static_cast<float>(1.0 / (0.06 * t)));
    EXPECT_FLOAT_EQ(p.size, static_cast<float>(((r2 % 4) * 0.1 + 0.3) * 3.6));
    EXPECT_FLOAT_EQ(p.angle, static_cast<float>((r2 % 360) * std::numbers::pi / 180.0));
    EXPECT_FLOAT_EQ(p.growth, 0.06f);
    EXPECT_FLOAT_EQ(p.spin, static_cast<float>((r4 % 10 - 5) * 0.001));
    EXPECT_FLOAT_EQ(p.frameRate, static_cast<float>(45000.0 / t * 0.8));
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_EQ(p.colour, 0x30FFFFFFu);
    EXPECT_EQ(p.currentColour, 0x30FFFFFFu);
  }
  // Exactly eight draws: the next number is the ninth of the stream.
  EXPECT_EQ(plat::Rand(), rng.Next());
}

TEST_F(EffectPool, TwentySlotsFromTheTopOfTheFreeStackThenNone) {
  std::vector<int32_t> got;
  for (int i = 0; i < 21; ++i) got.push_back(SpawnEffect(0, 0, 0xFFFFFFFF, 200, 1, 1, 1));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(got[i], 19 - i);
  EXPECT_EQ(got[20], -1);
  // Newest first.
  EXPECT_EQ(g_EffectPool.activeList[0], 0u);
  EXPECT_EQ(g_EffectPool.activeList[19], 19u);

  // A freed slot leaves the list in order and is the next one taken.
  FreeEffectSlot(7);
  FreeEffectSlot(7);   // not in the list any more: nothing
  FreeEffectSlot(20);  // out of range: nothing
  EXPECT_EQ(g_EffectPool.activeCount, 19u);
  EXPECT_EQ(g_EffectPool.freeCount, 1u);
  EXPECT_EQ(g_EffectPool.activeList[6], 6u);
  EXPECT_EQ(g_EffectPool.activeList[7], 8u);
  EXPECT_EQ(SpawnEffect(0, 0, 0xFFFFFFFF, 200, 1, 1, 1), 7);
}

TEST_F(EffectPool, StepsOnlyAboveSixteenMillisecondsCarryingTheRest) {
  SpawnEffect(0, 0, 0xFFFFFFFF, 200, 1, 1, 1);
  const float rate = g_EffectPool.slots[19].particles[0].rate;
  struct Case { uint32_t dt; float steps; uint32_t left; };
  for (const Case c : {Case{16, 0, 16}, Case{17, 1, 1}, Case{33, 2, 1}}) {
    ResetEffects();
    plat::Srand(1);
    SpawnEffect(0, 0, 0xFFFFFFFF, 200, 1, 1, 1);
    UpdateEffects(c.dt);
    EXPECT_FLOAT_EQ(g_EffectPool.slots[19].particles[0].age, rate * c.steps) << c.dt;
    EXPECT_EQ(g_EffectPool.accumulator, c.left) << c.dt;
  }
}

TEST_F(EffectPool, BurstFadesInAndOutAndFreesItsSlotAtTheEnd) {
  // Life 200 ms: 12 to 36 steps, depending on the third draw.
  SpawnEffect(100, 100, 0xC8FFFFFF, 200, 1, 1, 1);
  STBurstParticle& p = g_EffectPool.slots[19].particles[0];
  const float rate = p.rate;
  EXPECT_GE(rate, 1.0f / 36 - 1e-6f);
  EXPECT_LE(rate, 1.0f / 12 + 1e-6f);
  UpdateEffects(17);
  const float age = rate;
  const float want = 200.0f * std::min(1.0f, age / 0.15f) * std::min(1.0f, (1 - age) / 0.65f);
  EXPECT_EQ(p.currentColour >> 24, static_cast<uint32_t>(want));
  EXPECT_EQ(p.currentColour & 0xFFFFFF, 0xFFFFFFu);

  int steps = 1;
  while (g_EffectPool.activeCount > 0 && steps < 100) {
    UpdateEffects(16 + 1);
    g_EffectPool.accumulator = 0;
    ++steps;
  }
  EXPECT_EQ(g_EffectPool.activeCount, 0u);
  EXPECT_EQ(g_EffectPool.freeCount, kEffectSlots);
  EXPECT_EQ(g_EffectPool.slots[19].active, 0u);
  EXPECT_LE(steps, 36);
}

TEST(EffectCells, FrameOfNoLifeOrOutOfRangeIsTheFirstCell) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(BurstCellAt(0.0f, inf), 0u);   // a burst of life 0 at its first draw
  EXPECT_EQ(BurstCellAt(0.5f, nan), 0u);
  EXPECT_EQ(BurstCellAt(0.5f, -30.0f), 0u);
  EXPECT_EQ(BurstCellAt(0.5f, 16.0f), g_BurstFrameCells[8]);
  EXPECT_EQ(BurstCellAt(0.99f, 45000.0f), g_BurstFrameCells[44550 % 18]);
  EXPECT_LT(BurstCellAt(0.5f, 3e30f), 8u);  // any huge frame still lands on one of the 18
  // Life 0 with a third draw of 0 mod 5: rate and frame rate are infinite. The burst shows the
  // first cell at its first draw and ends at its first step.
  plat::Srand(1);
  ResetEffects();
  const int32_t slot = SpawnEffect(0, 0, 0xFFFFFFFF, 0, 1, 1, 1);
  for (auto& p : g_EffectPool.slots[slot].particles) {
    p.rate = 1.0f / (0.06f * 0.0f);
    p.frameRate = 45000.0f / 0.0f;
    EXPECT_EQ(BurstCellAt(p.age, p.frameRate), 0u);
  }
  UpdateEffects(17);
  EXPECT_EQ(g_EffectPool.activeCount, 0u);
}

TEST(EffectQuad, TransformedQuadScalesTurnsAndMovesTheUnitSquare) {
  DSRPR_VTXYWH q;
  SetQuadTransformed(q, 100, 50, 0, 300, 300, 0, 0, 0, 0.5f, 0.5f);
  // The box's centre is at (x - 0.5 + w / 2, y - 0.5 + h / 2), half of 300 x 0.5 either way.
  EXPECT_FLOAT_EQ(q.vtx[0].x, 249.5f - 75);
  EXPECT_FLOAT_EQ(q.vtx[0].y, 199.5f - 75);
  EXPECT_FLOAT_EQ(q.vtx[3].x, 249.5f + 75);
  EXPECT_FLOAT_EQ(q.vtx[3].y, 199.5f + 75);
  EXPECT_FLOAT_EQ(q.vtx[1].x, 249.5f + 75);
  EXPECT_FLOAT_EQ(q.vtx[2].y, 199.5f + 75);
  for (const auto& v : q.vtx) {
    EXPECT_FLOAT_EQ(v.z, 1.0f);
    EXPECT_FLOAT_EQ(v.rhw, 1.0f);
  }
  // A quarter turn about Z takes the top-left corner to the top-right.
  SetQuadTransformed(q, 0, 0, 0, 20, 20, 0, 0, std::numbers::pi_v<float> / 2, 1, 1);
  EXPECT_NEAR(q.vtx[0].x, 9.5f + 10, 1e-4);
  EXPECT_NEAR(q.vtx[0].y, 9.5f - 10, 1e-4);

  SetQuadCellUV(q, 64, 32, 32, 32, 1.0f / 128, 1.0f / 64);
  EXPECT_FLOAT_EQ(q.vtx[0].u, 0.5f);
  EXPECT_FLOAT_EQ(q.vtx[0].v, 0.5f);
  EXPECT_FLOAT_EQ(q.vtx[3].u, 0.75f);
  EXPECT_FLOAT_EQ(q.vtx[3].v, 1.0f);
  EXPECT_FLOAT_EQ(q.vtx[1].u, 0.75f);
  EXPECT_FLOAT_EQ(q.vtx[2].v, 1.0f);
}

class Confetti : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Srand(1);
    g_Confetti.reset();
  }
  void TearDown() override { g_Confetti.reset(); }
};

TEST_F(Confetti, PiecesArePlacedByTheirTwoDraws) {
  StartConfetti();
  ASSERT_TRUE(g_Confetti);
  Lcg rng{1};
  for (const STConfettiPiece& p : g_Confetti->pieces) {
    const int r1 = rng.Next(), r2 = rng.Next();
    ASSERT_EQ(p.colour, g_ConfettiColours[r1 % 5]);
    ASSERT_FLOAT_EQ(p.x, static_cast<float>(2 * (r1 % 1024) - 502));
    ASSERT_FLOAT_EQ(p.y, static_cast<float>(r2 % 768 - 758));
    ASSERT_FLOAT_EQ(p.sway, static_cast<float>(((r2 % 100) * 0.01 - 0.5) * 2.5));
    ASSERT_FLOAT_EQ(p.fall, static_cast<float>(((r1 + 300) % 200) * 0.01 + 4.0));
    const double g = 0.01 * (((r1 + 300) % 200) / 10 + 10);
    ASSERT_FLOAT_EQ(p.speedA, static_cast<float>(g + 0.007 * (r2 % 20)));
    ASSERT_FLOAT_EQ(p.speedB, static_cast<float>(g + 0.007 * (r1 % 20)));
    // A real division: eight scales between 0.44 and 0.93.
    ASSERT_FLOAT_EQ(p.scale, static_cast<float>(((r1 + 1000) % 8 / 10.0 + 0.2) * 0.7 + 0.3));
    ASSERT_EQ(p.phaseA, 0.0f);
  }
  // Started again: the pieces stay where they are.
  const STConfettiPiece first = g_Confetti->pieces[0];
  UpdateConfetti(17, g_Confetti.get());
  const float y = g_Confetti->pieces[0].y;
  StartConfetti();
  EXPECT_FLOAT_EQ(g_Confetti->pieces[0].y, y);
  EXPECT_NE(y, first.y);
}

TEST_F(Confetti, StepsOnlyAboveSixteenMilliseconds) {
  StartConfetti();
  const float y0 = g_Confetti->pieces[0].y;
  UpdateConfetti(16, g_Confetti.get());
  EXPECT_EQ(g_Confetti->pieces[0].y, y0);
  EXPECT_EQ(g_Confetti->accumulator, 16u);
  UpdateConfetti(1, g_Confetti.get());
  EXPECT_NE(g_Confetti->pieces[0].y, y0);
  EXPECT_EQ(g_Confetti->accumulator, 1u);
  UpdateConfetti(32, g_Confetti.get());
  EXPECT_EQ(g_Confetti->accumulator, 1u);
}

TEST_F(Confetti, PieceFallingPastTheFloorStartsAgainAtTheTop) {
  // Phases that make the step exactly one pixel down: cos(B) = 1, sin(A) = 0, fall chosen.
  auto piece = [](float y) {
    STConfettiPiece p{};
    p.y = y;
    p.scale = 1.0f;
    p.fall = 1.75f / 1.3f;  // fall x 1.3 - 0.75 = 1
    return p;
  };
  STConfettiPiece a = piece(777.5f);
  UpdateConfettiPiece(a);
  EXPECT_EQ(a.y, 0.0f);
  EXPECT_EQ(a.active, 1u);
  STConfettiPiece b = piece(777.0f);
  UpdateConfettiPiece(b);
  EXPECT_FLOAT_EQ(b.y, 778.0f);
  // The phases stay within one turn.
  STConfettiPiece c = piece(0);
  c.phaseA = 6.2f;
  c.speedA = 0.29f;
  UpdateConfettiPiece(c);
  EXPECT_NEAR(c.phaseA, 6.49f - 2 * std::numbers::pi, 1e-5);
}

class Hanabi : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Srand(1);
    g_HanabiEffect.reset();
  }
  void TearDown() override { g_HanabiEffect.reset(); }
};

TEST_F(Hanabi, ParticleIsSetUpFromFiveDrawsAndOnePerSparkLayer) {
  CreateHanabi();
  ASSERT_TRUE(g_HanabiEffect);
  Lcg rng{1};
  for (const STHanabiParticle& p : g_HanabiEffect->particles) {
    const int r1 = rng.Next(), r2 = rng.Next(), r3 = rng.Next(), r4 = rng.Next(), r5 = rng.Next();
    EXPECT_EQ(p.delay, static_cast<uint32_t>(r3 % 360));
    const double s = (r1 + 1000) % 8 / 10.0 + 0.2;
    const double scale = s * 0.19999998807907104 + 0.8;
    const double half = scale * 650 * 0.5;
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(r1 % 984 + 20 - half));
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(r2 % 384 + 20 - half));
    const uint32_t base = g_HanabiColours[r1 % 5];
    const uint32_t c = (base & 0xFFFFFF) | static_cast<uint32_t>((base >> 24) * 0.9) << 24;
    const double g = (r4 % 4 + 9) / 1800.0;
    for (int i = 0; i < 3; ++i) {
      const STHanabiLayer& l = p.layers[i];
      EXPECT_FLOAT_EQ(l.speed, static_cast<float>(g * std::pow(1.3, i)));
      EXPECT_FLOAT_EQ(l.fade, static_cast<float>(std::max(0.0, 0.9 - 0.45 * i)));
      EXPECT_FLOAT_EQ(l.size, static_cast<float>(scale - 0.12 * i));
      EXPECT_FLOAT_EQ(l.dx, static_cast<float>((rng.Next() % 6 - 3) * (scale - 0.12 * i)));
      EXPECT_FLOAT_EQ(l.dy, static_cast<float>(-8 * (scale - 0.12 * i)));
      const int a = static_cast<int>(c >> 24);
      EXPECT_EQ(l.colour >> 24, static_cast<uint32_t>(a + static_cast<int>((0x80 - a) * 0.5 * i)));
    }
    for (int i = 3; i < 5; ++i) {
      const STHanabiLayer& l = p.layers[i];
      EXPECT_FLOAT_EQ(l.speed, static_cast<float>(0.3 * g * std::pow(1.3, i)));
      EXPECT_EQ(l.fade, 0.0f);
      EXPECT_EQ(l.colour, g_HanabiCoreColours[r1 % 5]);
      EXPECT_FLOAT_EQ(l.size, static_cast<float>(scale * 0.7));
      EXPECT_FLOAT_EQ(l.dy, static_cast<float>(-100 * scale * 0.7));
      EXPECT_EQ(l.dx, 0.0f);
    }
    EXPECT_FLOAT_EQ(p.angle, static_cast<float>((r5 % 30 - 15) * std::numbers::pi / 180));
  }
}

TEST_F(Hanabi, DelayCountsDownBeforeTheLayersMoveAndAFinishedParticleStartsOver) {
  CreateHanabi();
  STHanabiParticle& p = g_HanabiEffect->particles[0];
  p.delay = 2;
  UpdateHanabi(16, g_HanabiEffect.get());
  EXPECT_EQ(p.delay, 2u);
  UpdateHanabi(1, g_HanabiEffect.get());
  EXPECT_EQ(p.delay, 1u);
  UpdateHanabi(32, g_HanabiEffect.get());  // two steps: the last of the delay, then a move
  EXPECT_EQ(p.delay, 0u);
  EXPECT_FLOAT_EQ(p.layers[0].progress, p.layers[0].speed);
  EXPECT_EQ(g_HanabiEffect->accumulator, 1u);

  for (auto& l : p.layers) l.progress = 0.999f, l.speed = 0.01f;
  p.layers[4].progress = 0.5f;
  UpdateHanabiParticle(p);
  EXPECT_GT(p.layers[0].progress, 1.0f);  // one layer short of the end: no restart
  p.layers[4].progress = 0.995f;
  UpdateHanabiParticle(p);
  EXPECT_EQ(p.layers[0].progress, 0.0f);
}

}  // namespace
