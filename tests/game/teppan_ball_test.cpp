// One ball of the griddle: its timeouts by heat, the hold, the events and sounds of its state
// changes, the press that turns a cooking ball, and the drag-to-flip gesture of a waiting ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/sound/sound_ids.h"
#include "tests/game/griddle_fixture.h"

namespace {

using griddletest::GriddleTest;

class TeppanBall : public GriddleTest {};

TEST_F(TeppanBall, TimeoutsFollowTheHeat) {
  struct Row {
    float heat;
    uint32_t cook, wait;
  };
  // trunc(heat x 84 + 126) and trunc(heat x 168 + 252), with the single-precision constants.
  for (const Row& r : {Row{0.0f, 126, 252}, Row{0.1f, 134, 268}, Row{1.0f, 210, 420}, Row{1.7f, 268, 537}}) {
    griddle().heat = r.heat;
    CTeppanBall& b = ball(0);
    EXPECT_EQ(b.CookFrames(), r.cook) << r.heat;
    EXPECT_EQ(b.WaitLimit(), r.wait) << r.heat;
    // Going through BALL_IDLE first makes COOKING a fresh entry, since setting the state a ball
    // already has is no change.
    b.SetState(BALL_IDLE);
    b.SetState(BALL_COOKING);
    // Frames 0..CookFrames are counted; the step at CookFrames burns it.
    EXPECT_EQ(StepsInState(b), static_cast<int>(r.cook) + 1) << r.heat;
    EXPECT_EQ(b.state, BALL_BURNT);
    b.SetState(BALL_TURN_READY);
    EXPECT_EQ(StepsInState(b), static_cast<int>(r.wait) + 1) << r.heat;
    EXPECT_EQ(b.state, BALL_IDLE);
  }
  // A ball on its own gets the timings of heat 1.0: 210 and 420 match that row.
  CTeppanBall alone;
  EXPECT_EQ(alone.CookFrames(), 210u);
  EXPECT_EQ(alone.WaitLimit(), 420u);
}

TEST_F(TeppanBall, HeldBallKeepsItsWaitingStatesButNotTheShortOnes) {
  CTeppanBall& b = ball(3);
  b.hold = 1;
  // With hold set, each of these states must stay unchanged for 700 steps, which StepsInState
  // reports as -1.
  for (uint32_t s : {BALL_TURN_READY, BALL_COOKING, BALL_BURNT, BALL_CLEARING, BALL_GONE}) {
    b.SetState(s);
    // The state is read back after SetState, because the state the ball takes need not be the one
    // asked for, as TURN_READY shows by becoming BALL_WAIT in Ready.
    const uint32_t entered = b.state;
    EXPECT_EQ(StepsInState(b, 700), -1) << s;
    EXPECT_EQ(b.state, entered);
  }
  struct Row {
    uint32_t from, to;
    int steps;
  };
  // The short states still run out under hold: NEW reaches IDLE in 55 steps, and TURNING and
  // SERVED each end in 13.
  for (const Row& r : {Row{BALL_NEW, BALL_IDLE, 55}, Row{BALL_TURNING, BALL_IDLE, 13}, Row{BALL_SERVED, BALL_GONE, 13}}) {
    b.SetState(r.from);
    EXPECT_EQ(StepsInState(b), r.steps) << r.from;
    EXPECT_EQ(b.state, r.to) << r.from;
  }
}

TEST_F(TeppanBall, BurntAndServedEventsComeOnceWithTheirSounds) {
  // Heat 0 gives 126 cooking frames, so the ball burns on the 127th step.
  griddle().heat = 0.0f;
  CTeppanBall& b = ball(7);
  b.SetState(BALL_IDLE);
  b.SetState(BALL_COOKING);
  ClearSounds();
  StepsInState(b);
  ASSERT_EQ(b.state, BALL_BURNT);
  EXPECT_EQ(recorder.Count(GAME_EVENT_BURNT), 1);
  // The event's value is the ball's index, 7.
  EXPECT_EQ(recorder.events.back().value, 7);
  EXPECT_EQ(CountSound(SE_BALL_BURNT), 1);
  // burntCount goes up when the ball burns and is back to 0 once it is clearing.
  EXPECT_EQ(griddle().burntCount, 1);
  EXPECT_TRUE(b.pop.IsShown());
  EXPECT_TRUE(b.burntMark.IsShown());
  StepsInState(b);  // 240 frames: the wipe
  ASSERT_EQ(b.state, BALL_CLEARING);
  EXPECT_EQ(griddle().burntCount, 0);
  // The wipe sound is counted one step after CLEARING is entered.
  Step();
  EXPECT_EQ(CountSound(SE_HOLE_WIPED), 1);
  EXPECT_FALSE(b.burntMark.IsShown());
  StepsInState(b);  // 180 frames: poured again
  ASSERT_EQ(b.state, BALL_NEW);
  Step(2);
  EXPECT_EQ(CountSound(SE_POUR), 1);
  EXPECT_EQ(recorder.Count(GAME_EVENT_BURNT), 1);
  EXPECT_EQ(recorder.Count(GAME_EVENT_SERVED), 0);

  // Two turns serve it.
  StepsInState(b);
  ASSERT_EQ(b.state, BALL_IDLE);
  ClearSounds();
  for (int turn = 0; turn < 2; ++turn) {
    b.SetState(BALL_COOKING);
    // 25 frames into cooking is past the twentieth frame from which a press turns the ball.
    Step(25);
    b.Tap();
    ASSERT_EQ(b.state, BALL_TURNING);
    StepsInState(b);
  }
  EXPECT_EQ(CountSound(SE_BALL_TURNS), 2);
  Step(1);
  EXPECT_EQ(CountSound(SE_SIZZLE_BED), 1);  // the second stage's sizzle pair, once
  EXPECT_EQ(CountSound(SE_SIZZLE_UNTURNED), 1);
  ASSERT_EQ(b.state, BALL_SERVED);
  // turnCount holds both turns, and the second turn serves the ball.
  EXPECT_EQ(b.turnCount, 2u);
  EXPECT_EQ(recorder.Count(GAME_EVENT_SERVED), 1);
  EXPECT_EQ(recorder.events.back().value, 7);
  StepsInState(b);
  EXPECT_EQ(b.state, BALL_GONE);
  // From GONE the ball is poured again as NEW, which resets turnCount and raises no second served
  // event.
  StepsInState(b);
  EXPECT_EQ(b.state, BALL_NEW);
  EXPECT_EQ(recorder.Count(GAME_EVENT_SERVED), 1);
  EXPECT_EQ(b.turnCount, 0u);
}

TEST_F(TeppanBall, SameStateIsNoChangeExceptEmpty) {
  CTeppanBall& b = ball(1);
  b.SetState(BALL_IDLE);
  // Setting IDLE again keeps the 5 frames counted; EMPTY is the state whose re-entry starts the
  // count at 0 again.
  Step(5);
  EXPECT_EQ(b.framesInState, 5u);
  b.SetState(BALL_IDLE);
  EXPECT_EQ(b.framesInState, 5u);
  b.SetState(BALL_EMPTY);
  Step(3);
  b.SetState(BALL_EMPTY);
  EXPECT_EQ(b.framesInState, 0u);
}

TEST_F(TeppanBall, CookingStartsTintShakeAndAMarkedHintOnce) {
  CTeppanBall& b = ball(2);
  b.SetState(BALL_IDLE);
  b.marked = 1;
  b.SetState(BALL_COOKING);
  // Entering COOKING clears marked, so only this first cooking shows the hint; the second cooking
  // below shows none, though the ball still shakes.
  EXPECT_EQ(b.marked, 0);
  EXPECT_TRUE(b.tapHint.IsShown());
  EXPECT_EQ(b.tapHint.wait.wait, 2500u);  // (210 / 60) x 1000 - 500
  EXPECT_EQ(b.shakeTimer.duration, 2700u);
  EXPECT_EQ(b.model.targetColour, 0xFFFF2800u);
  EXPECT_EQ(b.model.colourFade.duration, 420u);
  b.SetState(BALL_IDLE);
  EXPECT_FALSE(b.tapHint.IsShown());
  b.SetState(BALL_COOKING);
  EXPECT_FALSE(b.tapHint.IsShown());
  EXPECT_TRUE(b.shake);
}

TEST_F(TeppanBall, PressTurnsACookingBallFromItsTwentiethFrame) {
  CTeppanBall& b = ball(6);
  b.SetState(BALL_IDLE);
  b.SetState(BALL_COOKING);
  // Frame 19 is one short of the twentieth frame: even a new press does nothing yet.
  b.framesInState = 19;
  ClearSounds();
  Touch(b, 1, true, 0.0f, 0.0f);
  EXPECT_EQ(b.state, BALL_COOKING);
  EXPECT_EQ(CountSound(SE_BALL_PRESSED), 0);
  EXPECT_EQ(CountSound(SE_DRAG_STARTS), 0);  // no drag of a cooking ball
  EXPECT_EQ(b.dragging, 0);
  EXPECT_FALSE(b.turnTimer.IsRunning());
  b.framesInState = 20;
  // At frame 20 a touch held from before turns the ball, with a 200 ms turn.
  Touch(b, 1, false, 0.0f, 0.0f);
  EXPECT_EQ(b.state, BALL_TURNING);
  EXPECT_EQ(CountSound(SE_BALL_PRESSED), 1);
  EXPECT_EQ(CountSound(SE_BALL_TURNS), 1);
  EXPECT_TRUE(b.turnTimer.IsRunning());
  EXPECT_EQ(b.turnTimer.duration, 200u);
}

TEST_F(TeppanBall, HeldFingerSlidingOntoCookingBallTurnsIt) {
  CTeppanBall& first = ball(10);
  CTeppanBall& second = ball(11);
  for (CTeppanBall* b : {&first, &second}) {
    b->SetState(BALL_IDLE);
    b->SetState(BALL_COOKING);
    b->framesInState = 30;
  }
  // The griddle is set active before its Update is fed touches.
  griddle().active = 1;
  // Down on the first ball, then moving across to the second with the finger held.
  const auto [x0, y0] = At(first, 0, 0);
  // Update takes the step, whether the finger is down and whether it was pressed this frame, and
  // the screen point.
  griddle().Update(1.0f, 1, true, x0, y0);
  EXPECT_EQ(first.state, BALL_TURNING);
  const auto [x1, y1] = At(second, 0, 0);
  griddle().Update(1.0f, 1, false, x1, y1);
  EXPECT_EQ(second.state, BALL_TURNING);
  // Lifted off and onto an empty place: nothing else turns.
  CTeppanBall& third = ball(12);
  third.SetState(BALL_IDLE);
  third.SetState(BALL_COOKING);
  third.framesInState = 30;
  const auto [x2, y2] = At(third, 0, 0);
  // The finger is up here, so the cooking ball under the point is left alone.
  griddle().Update(1.0f, 0, false, x2, y2);
  EXPECT_EQ(third.state, BALL_COOKING);
}

// Points around the ball, by quadrant (1 above, 2 right, 3 below, 4 left).
std::pair<float, float> QuadrantOffset(int q) {
  switch (q) {
    case 1: return {0.0f, -0.6f};
    case 2: return {0.6f, 0.0f};
    case 3: return {0.0f, 0.6f};
    default: return {-0.6f, 0.0f};
  }
}

// Maps q to 1..4 around the circle: Wrap(5) = 8 % 4 + 1 = 1, and Wrap(0) = 4; it holds for q down
// to -3, below which % would give a negative result.
int Wrap(int q) { return (q + 3) % 4 + 1; }

struct PoseRow {
  int pose;
  uint32_t direction;
  int32_t sense;
};
// Poses 0-3 turn with sense +1 and poses 4-7 with sense -1, and in both halves the starting
// quadrant runs 1, 4, 3, 2.
constexpr PoseRow kPoses[] = {{0, 1, 1}, {1, 4, 1}, {2, 3, 1}, {3, 2, 1}, {4, 1, -1}, {5, 4, -1}, {6, 3, -1}, {7, 2, -1}};

class TeppanBallDrag : public GriddleTest {
 protected:
  CTeppanBall& Ready(const PoseRow& r) {
    CTeppanBall& b = ball(8);
    b.SetState(BALL_IDLE);
    // ChoosePose takes a pose only in 0..6 and picks one at random otherwise, so pose 7 and its
    // direction and sense are set by hand.
    if (r.pose <= 6) {
      b.ChoosePose(r.pose);
    } else {
      b.pose = 7;  // only chosen at random
      b.turnDirection = r.direction;
      b.turnSense = r.sense;
    }
    b.SetState(BALL_TURN_READY);
    b.UpdateScreenRect(true);
    // The drag sound plays only when no copy of it plays yet.
    g_SoundManager->StopAll();
    ClearSounds();
    return b;
  }
  // down defaults to 1, a finger kept on the screen; 0 lifts it at that point.
  void DragTo(CTeppanBall& b, int q, uint32_t down = 1) {
    const auto [dx, dy] = QuadrantOffset(q);
    Touch(b, down, false, dx, dy);
  }
};

TEST_F(TeppanBallDrag, EachPoseShowsItsArrowPicture) {
  // The picture's corner (u, v: 0 left or top, 1 right or bottom) at the arrow's top-left and
  // top-right on the screen: poses 4-7 mirror poses 0-3, and poses 1, 3, 5, 7 turn a quarter.
  struct Corners { int pose; int tl[2], tr[2]; };
  const Corners table[] = {
      {0, {0, 0}, {1, 0}}, {1, {1, 0}, {1, 1}}, {2, {1, 1}, {0, 1}}, {3, {0, 1}, {0, 0}},
      {4, {1, 0}, {0, 0}}, {5, {0, 0}, {0, 1}}, {6, {0, 1}, {1, 1}}, {7, {1, 1}, {1, 0}},
  };
  for (const Corners& c : table) {
    SCOPED_TRACE(testing::Message() << "pose " << c.pose);
    CTeppanBall& b = Ready(kPoses[c.pose]);
    ASSERT_TRUE(b.arrow.texture);
    ASSERT_EQ(b.pose, c.pose);
    float uMax = 0.0f, vMax = 0.0f;
    for (const DSVertexTL& v : b.arrow.vtx) {
      uMax = std::max(uMax, v.u);
      vMax = std::max(vMax, v.v);
    }
    ASSERT_GT(uMax, 0.0f);
    ASSERT_GT(vMax, 0.0f);
    // Each vertex is classed by comparing u and v with half their largest value, so the check does
    // not depend on the picture's exact texture coordinates.
    auto corner = [&](const DSVertexTL& v) { return std::pair{v.u >= uMax / 2 ? 1 : 0, v.v >= vMax / 2 ? 1 : 0}; };
    EXPECT_EQ(corner(b.arrow.vtx[0]), std::pair(c.tl[0], c.tl[1]));
    EXPECT_EQ(corner(b.arrow.vtx[1]), std::pair(c.tr[0], c.tr[1]));
  }
}

TEST_F(TeppanBallDrag, EveryPoseTurnsOnlyHalfWayAroundInItsSense) {
  for (const PoseRow& r : kPoses) {
    CTeppanBall& b = Ready(r);
    ASSERT_EQ(b.state, BALL_WAIT) << r.pose;
    EXPECT_EQ(b.turnDirection, r.direction) << r.pose;
    EXPECT_EQ(b.turnSense, r.sense) << r.pose;
    const int start = static_cast<int>(r.direction);
    // Wrong quadrant: nothing.
    DragTo(b, Wrap(start + 1));
    EXPECT_EQ(b.dragging, 0) << r.pose;
    EXPECT_EQ(CountSound(SE_DRAG_STARTS), 0) << r.pose;
    b.hovered = 0;
    // The right quadrant starts the drag with a small tilt; a quarter on keeps it going; half-way
    // around in the right sense turns the ball.
    DragTo(b, start);
    EXPECT_EQ(b.dragging, 1) << r.pose;
    EXPECT_EQ(CountSound(SE_DRAG_STARTS), 1) << r.pose;
    // Starting the drag gives a 100 ms tilt; turning half-way around gives a 200 ms turn.
    EXPECT_EQ(b.turnTimer.duration, 100u) << r.pose;
    DragTo(b, Wrap(start + r.sense));
    EXPECT_EQ(b.state, BALL_WAIT) << r.pose;
    DragTo(b, Wrap(start + 2 * r.sense));
    EXPECT_EQ(b.state, BALL_TURNING) << r.pose;
    EXPECT_EQ(b.turnTimer.duration, 200u) << r.pose;
  }
}

TEST_F(TeppanBallDrag, ReverseSettlesAndLeavingTheEllipseWobbles) {
  for (const PoseRow& r : kPoses) {
    CTeppanBall& b = Ready(r);
    const int start = static_cast<int>(r.direction);
    DragTo(b, start);
    ASSERT_EQ(b.dragging, 1);
    // Moving back against the sense ends the drag: the ball settles to its start pose in 60 ms and
    // squashes with kind 1.
    DragTo(b, Wrap(start - r.sense));
    EXPECT_EQ(b.dragging, 0) << r.pose;
    EXPECT_EQ(b.state, BALL_WAIT) << r.pose;
    EXPECT_EQ(b.turnTimer.duration, 60u) << r.pose;  // back to the start pose
    EXPECT_TRUE(b.squash && b.squashKind == 1) << r.pose;

    b.hovered = 0;
    b.SetSquash(false, 0);
    DragTo(b, start);
    ASSERT_EQ(b.dragging, 1);
    const plat::Quaternion before = b.startOrientation;
    // 1.3 on both axes lies outside the hover ellipse, which is 1.15 times the ball's screen
    // rectangle; the ball wobbles and its orientation keeps the start orientation's w.
    Touch(b, 1, false, 1.3f, 1.3f);  // outside the enlarged ellipse
    EXPECT_EQ(b.hovered, 0) << r.pose;
    EXPECT_EQ(b.dragging, 0) << r.pose;
    EXPECT_FALSE(b.turnTimer.IsRunning()) << r.pose;
    EXPECT_TRUE(b.squash && b.squashKind == 1) << r.pose;
    EXPECT_EQ(b.orientation.w, before.w) << r.pose;
  }
}

TEST_F(TeppanBallDrag, LiftingOverTheBallKeepsTheTilt) {
  CTeppanBall& b = Ready(kPoses[0]);
  DragTo(b, 1);
  ASSERT_EQ(b.dragging, 1);
  // Lifting at quadrant 2 over the ball keeps the drag, the quadrant it began in and the running
  // tilt.
  DragTo(b, 2, 0);
  EXPECT_EQ(b.dragging, 1);
  EXPECT_EQ(b.quadrant, 1);
  EXPECT_TRUE(b.turnTimer.IsRunning());
}

TEST_F(TeppanBall, PoseOutsideTheChosenRangeIsRandomAndArrowFollowsIt) {
  CTeppanBall& b = ball(4);
  // Each of these values lies outside 0..6, so each call picks a random pose, always below 8.
  for (int32_t k : {-1, 7, 12, -100}) {
    for (int i = 0; i < 20; ++i) {
      b.ChoosePose(k);
      EXPECT_LT(b.pose, 8u);
    }
  }
  b.ChoosePose(5);
  EXPECT_EQ(b.pose, 5u);
  // Pose 5 takes direction 4 and sense -1, as in kPoses.
  EXPECT_EQ(b.turnDirection, 4u);
  EXPECT_EQ(b.turnSense, -1);
  // A waiting ball shows the arrow over 0.95 of its rectangle.
  b.SetState(BALL_IDLE);
  b.SetState(BALL_WAIT);
  b.UpdateScreenRect(true);
  EXPECT_EQ(b.arrow.visible, 1);
  EXPECT_FALSE(b.arrow.texture.Empty());
  // The hover rectangle is 1.15 times as wide as the screen rectangle.
  EXPECT_NEAR(b.hoverRect.w, b.screenRect.w * 1.15f, 0.01f);
}

}  // namespace
