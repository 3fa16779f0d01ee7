// The key move of an animated model: start delay, position and uniform scale along the tween,
// the rotation path when asked for, and the clock idling at the end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/anime_model.h"

namespace {

void SetTarget(CDS_AnimeModel& m) {
  m.targetPosition[0] = 10.0f;
  m.targetPosition[1] = 4.0f;
  m.targetPosition[2] = -2.0f;
  m.targetValue = 3.0f;
}

}  // namespace

TEST(AnimeModelMove, StartMoveRunsAtOnceAndEndsAtTheTarget) {
  CDS_AnimeModel m;
  SetTarget(m);
  const float start[3] = {0.0f, 0.0f, 2.0f};
  m.clock.reverse = 1;
  m.StartMove(start, 100.0f, 1.0f);
  EXPECT_EQ(m.clock.reverse, 0);
  EXPECT_TRUE(m.IsMoving());
  m.UpdateMove(25.0f);
  EXPECT_FLOAT_EQ(m.position[0], 2.5f);
  EXPECT_FLOAT_EQ(m.position[1], 1.0f);
  EXPECT_FLOAT_EQ(m.position[2], 1.0f);
  EXPECT_FLOAT_EQ(m.scale[0], 1.5f);
  EXPECT_FLOAT_EQ(m.scale[1], 1.5f);
  EXPECT_FLOAT_EQ(m.scale[2], 1.5f);
  EXPECT_NE(m.dirty, 0u);
  m.UpdateWorld();
  EXPECT_FLOAT_EQ(m.world._11, 1.5f);  // the scale reaches the world matrix
  EXPECT_FLOAT_EQ(m.world._41, 2.5f);
  m.UpdateMove(200.0f);  // passes the end: the target, then idle
  EXPECT_FLOAT_EQ(m.position[0], 10.0f);
  EXPECT_FLOAT_EQ(m.scale[0], 3.0f);
  EXPECT_FALSE(m.IsMoving());
  m.position[0] = 99.0f;
  m.UpdateMove(16.0f);  // an idle clock moves nothing
  EXPECT_FLOAT_EQ(m.position[0], 99.0f);
}

TEST(AnimeModelMove, DelayedMoveHoldsTheStartUntilTheDelayHasRun) {
  CDS_AnimeModel m;
  SetTarget(m);
  const float start[3] = {2.0f, 0.0f, 0.0f};
  m.StartMoveDelayed(start, 150.0f, 100.0f, 0.5f);
  EXPECT_TRUE(m.IsMoving());
  m.UpdateMove(100.0f);
  EXPECT_FLOAT_EQ(m.position[0], 2.0f);
  EXPECT_FLOAT_EQ(m.scale[0], 0.5f);
  m.UpdateMove(100.0f);  // 50 ms into the move
  EXPECT_FLOAT_EQ(m.position[0], 6.0f);
  EXPECT_FLOAT_EQ(m.scale[0], 1.75f);
}

TEST(AnimeModelMove, RotationFlagTurnsAlongTheQuaternionPath) {
  CDS_AnimeModel m;
  SetTarget(m);
  m.rotationB = plat::QuaternionRotationAxis(plat::Vector3{0, 1, 0}, 3.14159265f / 2);
  const float start[3] = {0, 0, 0};
  m.StartMove(start, 100.0f, 1.0f);
  m.UpdateMove(50.0f);
  m.UpdateWorld();
  EXPECT_FLOAT_EQ(m.world._11, 2.0f);  // flag clear: scale only, no rotation
  m.reserved = 1;
  m.UpdateMove(50.0f - 0.001f);
  EXPECT_EQ(m.dirty, 0u);  // rebuilt at once
  // Almost a quarter turn about y at scale ~3: x maps onto -z.
  EXPECT_NEAR(m.world._11, 0.0f, 1e-2f);
  EXPECT_NEAR(std::abs(m.world._13), 3.0f, 1e-2f);
}
