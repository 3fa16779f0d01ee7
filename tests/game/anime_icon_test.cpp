// The tool icons: showing up from hidden, following queued points, lingering and fading out;
// the trail's limit; the batter cup's pouring frame.
#include <gtest/gtest.h>

#include "tests/game/griddle_fixture.h"

namespace {

using griddletest::GriddleTest;

class AnimeIcon : public GriddleTest {
 protected:
  void Frames(HXAnimeIcon& icon, int n) {
    for (int i = 0; i < n; ++i) {
      plat::testclock::Advance(16);
      icon.Update();
    }
  }
};

TEST_F(AnimeIcon, HiddenIconShowsUpNearThePointFollowsLingersAndHides) {
  DASICup& cup = griddle().cup;
  ASSERT_EQ(cup.mode, ICON_HIDDEN);
  cup.AddPoint(DSPoint{400, 300}, 150, 120);
  EXPECT_EQ(cup.mode, ICON_FOLLOW);
  const float qx = 400 + cup.pointOffsetX, qy = 300 + cup.pointOffsetY;
  EXPECT_FLOAT_EQ(cup.targetX, qx + 10.0f);  // shows up at the appear offset
  EXPECT_FLOAT_EQ(cup.targetY, qy - 30.0f);
  Frames(cup, 1);
  EXPECT_TRUE(cup.IsMoving());
  Frames(cup, 11);  // 150 ms later it stands on the point
  EXPECT_FALSE(cup.IsMoving());
  EXPECT_NEAR(cup.Where().x, qx, 0.01f);
  EXPECT_NEAR(cup.Where().y, qy, 0.01f);
  // A visible icon goes to a new point in the shown time.
  cup.AddPoint(DSPoint{500, 300}, 150, 120);
  Frames(cup, 2);
  EXPECT_TRUE(cup.IsMoving());
  EXPECT_FLOAT_EQ(cup.duration, 120.0f);
  // Trail empty: lingers 600 ms, fades at 200 ms per unit, hides.
  Frames(cup, 8);
  EXPECT_EQ(cup.mode, ICON_LINGER);
  Frames(cup, 36);
  EXPECT_EQ(cup.mode, ICON_LINGER);
  Frames(cup, 3);
  EXPECT_EQ(cup.mode, ICON_FADE);
  Frames(cup, 15);
  EXPECT_EQ(cup.mode, ICON_HIDDEN);
}

TEST_F(AnimeIcon, TrailTakesPointsWhileItHoldsFiftyOrFewer) {
  PICKCus& pick = griddle().pick;
  for (int i = 0; i < 60; ++i) pick.AddPoint(DSPoint{static_cast<float>(i), 0}, 15, 10);
  EXPECT_EQ(pick.trail.size(), 51u);
}

TEST_F(AnimeIcon, CupTiltsAfterTenTicksOfFollowingAndRightsItself) {
  DASICup& cup = griddle().cup;
  cup.AddPoint(DSPoint{300, 300}, 150, 120);
  cup.AddPoint(DSPoint{320, 300}, 150, 120);
  cup.AddPoint(DSPoint{340, 300}, 150, 120);
  Frames(cup, 9);
  EXPECT_EQ(cup.tilted, 0);
  Frames(cup, 1);
  EXPECT_EQ(cup.tilted, 1);
  EXPECT_EQ(cup.currentFrame, 1);
  // Lingering ends the following; ten ticks later it stands upright again.
  while (cup.mode != ICON_FADE) Frames(cup, 1);
  EXPECT_EQ(cup.following, 0);
  EXPECT_EQ(cup.pourCounter, 0);
  Frames(cup, 1);
  EXPECT_EQ(cup.tilted, 0);
}

TEST_F(AnimeIcon, BrushSwingsWhileStillAndPickFollowsTheFinger) {
  ABURAHiki& brush = griddle().brush;
  brush.AddPoint(DSPoint{300, 300}, 150, 130);
  EXPECT_EQ(brush.brushing, 1);
  Frames(brush, 14);
  ASSERT_FALSE(brush.IsMoving());
  const float a = brush.targetAngle;
  Frames(brush, 1);
  EXPECT_NE(brush.targetAngle, a);
  EXPECT_LE(std::abs(brush.targetAngle), 0.17453292f + 1e-6f);

  griddle().active = 1;
  griddle().Update(1.0f, 1, true, 600.0f, 400.0f);
  PICKCus& pick = griddle().pick;
  EXPECT_EQ(pick.mode, ICON_FOLLOW);
  Frames(pick, 2);
  EXPECT_NEAR(pick.Where().x, 600.0f + pick.pointOffsetX, 0.01f);
}

}  // namespace
