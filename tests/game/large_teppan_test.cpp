// The large griddle's ball without a device: drags into sectors and speed, the spin
// simulation, the turn count, the looks and the reveal, with a listener that records events.
#include "game/bonus/large_teppan.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

#include "engine/module/module.h"
#include "game/bonus/large_teppan_scene.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

// One full turn in radians, kept in float so it compares directly with spinAngle.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Keeps each (kind, value) pair in arrival order. In the tests below, kind 0 follows each counted
// turn and kind 2 a reveal.
class RecordingListener : public CModule {
 public:
  RecordingListener() : CModule(nullptr, 0) {}
  void OnGameEvent(int32_t event, int32_t kind, int32_t value, int32_t) override {
    EXPECT_EQ(event, 0);
    events.emplace_back(kind, value);
  }
  int Count(int32_t kind) const {
    int n = 0;
    for (auto& e : events) n += e.first == kind ? 1 : 0;
    return n;
  }
  std::vector<std::pair<int32_t, int32_t>> events;
};

class LargeTeppanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener is set before Reset so that events raised from the first step are recorded.
    scene.listener = &listener;
    // Stand-in meshes: only whether each exists matters here.
    for (auto& m : ball().meshes) m = DSMeshHandle(new CD3DMesh());
    ball().Reset(&scene);
    ball().Step();  // reset -> idle
    // The centre is (200, 200), so the four k points below lie 90 px from it: inside the ellipse
    // and beyond 30 % of the radius.
    ball().ballRect = DSRect{100, 100, 200, 200};
  }
  CLargeTeppan& ball() { return scene.ball; }
  void Play(int32_t direction) {
    // The state is set first, and StartSpin then fixes the direction. Direction 1 runs with sign
    // +1 and direction 0 with sign -1.
    ball().SetState(LT_PLAY);
    ball().StartSpin(direction);
  }
  // Buttons 0 means the pointer is not held.
  void Touch(int32_t x, int32_t y, int32_t buttons = 1) { ball().HandleTouch(buttons, x, y); }
  // One counted turn per step: the uncounted angle is put just short of a turn.
  void CountTurn() {
    // With the speed in the same sign, one Step carries the angle past a whole turn, so exactly
    // one turn is counted each call.
    ball().spinAngle = static_cast<float>(ball().sign) * kTwoPi;
    ball().spinSpeed = static_cast<float>(ball().sign) * 1.0f;
    ball().Step();
  }

  // The test clock starts at 1000 ms. The arrow test advances it by hand.
  ScopedTestClock clock_{1000};
  RecordingListener listener;
  CLargeTeppanScene scene;
};

// Points on the ball: top, right, bottom, left (sectors 1-4, clockwise on the screen).
constexpr int kTop[2] = {200, 110}, kRight[2] = {290, 200}, kBottom[2] = {200, 290}, kLeft[2] = {110, 200};

TEST_F(LargeTeppanTest, ResetIsIdleOnThePlainBall) {
  EXPECT_EQ(ball().state, LT_IDLE);
  EXPECT_EQ(ball().appearance, LOOK_PLAIN);
  EXPECT_EQ(ball().turns, 0);
  EXPECT_EQ(ball().target, 26);
}

TEST_F(LargeTeppanTest, OneSectorWithTheArrowAddsSpeedAndAgainstItWearsTheBoost) {
  // Top to right is one sector clockwise, so it serves direction 1: spin 0.045, tilt 0.03 and
  // boost 10.
  Play(1);
  Touch(kTop[0], kTop[1]);
  EXPECT_TRUE(ball().hover);
  EXPECT_TRUE(ball().dragStarted);
  EXPECT_EQ(ball().lastSector, 1);
  Touch(kRight[0], kRight[1]);  // clockwise: serves direction 1
  EXPECT_FLOAT_EQ(ball().spinSpeed, 0.045f);
  EXPECT_FLOAT_EQ(ball().tiltSpeed, 0.03f);
  EXPECT_EQ(ball().boost, 10);

  Play(0);
  ball().spinSpeed = 0.0f;
  ball().boost = 60;
  ball().dragStarted = false;
  Touch(kTop[0], kTop[1]);
  Touch(kRight[0], kRight[1]);  // against direction 0
  EXPECT_FLOAT_EQ(ball().spinSpeed, 0.0f);
  EXPECT_EQ(ball().boost, 57);  // -2 above 50, then -1 above 0
  Touch(kTop[0], kTop[1]);      // back: counter-clockwise serves direction 0
  EXPECT_FLOAT_EQ(ball().spinSpeed, -0.045f);
  // 57 + 10: a sector with the arrow adds 10 boost and 0.045 speed in the direction's sign.
  EXPECT_EQ(ball().boost, 67);
}

TEST_F(LargeTeppanTest, TheStepBetweenTheLastAndTheFirstSectorIsOne) {
  // Left (4) to top (1) is clockwise, top to left counter-clockwise: one sector either way.
  struct Case { int32_t direction; const int* from; const int* to; bool withTheArrow; };
  const Case cases[] = {
      {1, kLeft, kTop, true}, {0, kTop, kLeft, true}, {0, kLeft, kTop, false}, {1, kTop, kLeft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " from sector " << (c.from == kLeft ? 4 : 1));
    Play(c.direction);
    ball().spinSpeed = 0.0f;
    ball().boost = 60;
    ball().dragStarted = false;
    Touch(c.from[0], c.from[1]);
    Touch(c.to[0], c.to[1]);
    // 70 is 60 + 10 with the arrow; 57 is 60 - 2 - 1 against it.
    EXPECT_EQ(ball().boost, c.withTheArrow ? 70 : 57);
    EXPECT_FLOAT_EQ(ball().spinSpeed, c.withTheArrow ? (c.direction == 1 ? 0.045f : -0.045f) : 0.0f);
  }
}

TEST_F(LargeTeppanTest, TheBallLooksMovedFromSevenTenthsOfAHalfTurn) {
  const float pi = std::numbers::pi_v<float>;
  struct Case { int32_t direction; float angle; bool moved; };
  for (const Case c : {Case{1, 0.68f * pi, false}, Case{1, 0.7f * pi, true}, Case{0, -0.68f * pi, false},
                       Case{0, -0.7f * pi, true}}) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle / pi << " pi");
    // ResetSpin and the plain look are restored so that each case starts unmoved.
    ball().ResetSpin();
    ball().SetAppearance(LOOK_PLAIN, 0);
    Play(c.direction);
    ball().spinAngle = c.angle;
    ball().Step();
    EXPECT_EQ(ball().moved, c.moved ? 1 : 0);
    EXPECT_EQ(ball().appearance, c.moved ? LOOK_MOVED : LOOK_PLAIN);
  }
}

TEST_F(LargeTeppanTest, TouchesThatNeverCount) {
  struct Case { const char* what; int x1, y1, x2, y2, buttons; };
  // Each case moves between two points that would count on their own, except for the one rule
  // being broken.
  const Case cases[] = {
      {"a jump over two sectors", kTop[0], kTop[1], kBottom[0], kBottom[1], 1},
      {"inside 30 % of the radius", 200, 175, 225, 200, 1},
      {"outside the ellipse", 110, 110, 290, 110, 1},
      {"not held", kTop[0], kTop[1], kRight[0], kRight[1], 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(1);
    ball().spinSpeed = 0.0f;
    ball().boost = 0;
    ball().dragStarted = false;
    Touch(c.x1, c.y1, c.buttons);
    Touch(c.x2, c.y2, c.buttons);
    EXPECT_FLOAT_EQ(ball().spinSpeed, 0.0f);
    EXPECT_EQ(ball().boost, 0);
  }
  // Outside state 2 nothing hovers.
  ball().SetState(LT_OVER);
  Touch(kTop[0], kTop[1]);
  EXPECT_FALSE(ball().hover);
}

TEST_F(LargeTeppanTest, FrictionFollowsTheBoostOnlyWithTheRequiredSign) {
  // The boost drops by one before the friction is picked, so a boost of 1 selects the 0.8
  // friction. A boost of 6 and above gives 0.98.
  const std::pair<int32_t, float> table[] = {{1, 0.8f}, {2, 0.85f}, {3, 0.9f}, {4, 0.92f}, {5, 0.95f}, {6, 0.98f}, {40, 0.98f}};
  for (auto [boostBefore, f] : table) {
    Play(1);
    ball().spinSpeed = 0.5f;
    ball().boost = boostBefore;  // goes down by one before the friction is picked
    ball().Step();
    EXPECT_FLOAT_EQ(ball().spinSpeed, 0.5f * f) << "boost " << boostBefore;
  }
  // Against the sign: 0.98 whatever the boost, and a small value is not stopped.
  ball().spinSpeed = -0.004f;
  ball().boost = 1;
  ball().Step();
  EXPECT_FLOAT_EQ(ball().spinSpeed, -0.004f * 0.98f);
  // With the sign, a speed below 0.005 stops.
  ball().spinSpeed = 0.006f;
  ball().boost = 0;
  ball().Step();
  EXPECT_FLOAT_EQ(ball().spinSpeed, 0.0f);
}

TEST_F(LargeTeppanTest, SpinSoundRatioAndSwitch) {
  // The three calls pin the ratio: 0.7 at rest, 2.5 at speed 1.0, and 1.186 at -0.1.
  EXPECT_FLOAT_EQ(SpinSoundRatio(0.0f), 0.7f);
  EXPECT_FLOAT_EQ(SpinSoundRatio(-0.1f), 0.7f + 0.486f);
  EXPECT_FLOAT_EQ(SpinSoundRatio(1.0f), 2.5f);
  Play(1);
  ball().spinSpeed = 0.1f;
  ball().boost = 10;
  ball().Step();
  EXPECT_TRUE(ball().spinSoundOn);
  ball().spinSpeed = 0.0101f;
  ball().Step();  // 0.0101 x 0.98 <= 0.01
  EXPECT_FALSE(ball().spinSoundOn);
}

TEST_F(LargeTeppanTest, AtMostOneTurnAStepAndOnlyInTheRequiredDirection) {
  Play(1);
  // More than two turns are queued, but each Step counts one and leaves the angle at or above a
  // turn, so the next Step counts again.
  ball().spinAngle = 2.0f * kTwoPi + 0.1f;
  ball().spinSpeed = 0.5f;
  ball().boost = 10;
  ball().Step();
  EXPECT_EQ(ball().turns, 1);
  EXPECT_GE(ball().spinAngle, kTwoPi);
  ball().Step();
  EXPECT_EQ(ball().turns, 2);
  EXPECT_EQ(listener.Count(0), 2);
  // A full turn the other way counts nothing for direction 1.
  ball().spinAngle = -kTwoPi;
  ball().spinSpeed = -0.5f;
  ball().Step();
  EXPECT_EQ(ball().turns, 2);
}

TEST_F(LargeTeppanTest, LooksFollowTheCountAndTheFigureShowsAtTurn36) {
  Play(0);
  ball().revealKind = 5;
  // lookAt[n] is the look after the n-th counted turn; index 0 stays -1.
  std::vector<int32_t> lookAt(40, -1);
  for (int n = 1; n < 40; ++n) {
    CountTurn();
    lookAt[static_cast<size_t>(n)] = ball().appearance;
  }
  EXPECT_EQ(lookAt[1], LOOK_MOVED);
  EXPECT_EQ(lookAt[10], LOOK_MOVED);
  EXPECT_EQ(lookAt[11], LOOK_TEN);
  EXPECT_EQ(lookAt[20], LOOK_TEN);
  EXPECT_EQ(lookAt[21], LOOK_TWENTY);
  EXPECT_EQ(lookAt[35], LOOK_TWENTY);
  EXPECT_EQ(lookAt[36], LOOK_FIGURE);
  EXPECT_TRUE(ball().revealed);
  EXPECT_TRUE(ball().specialReveal);
  EXPECT_EQ(listener.Count(2), 1);
  // The reveal is told before the turn that brought it.
  ASSERT_EQ(listener.events.size(), 40u);
  EXPECT_EQ(listener.events[35], std::make_pair(2, 5));
  EXPECT_EQ(listener.events[36], std::make_pair(0, 0));
  EXPECT_EQ(ball().GetRevealGrade(), 4);
}

TEST_F(LargeTeppanTest, RevealByKind) {
  struct Case { uint8_t kind; int32_t look; int32_t grade; int events; };
  // Kinds 0 and 1 keep the twenty look with no event and grade 0. Kinds 2 to 4 reveal after turn
  // 45 and by turn 50. Kind 5 has already revealed at turn 36.
  const Case cases[] = {{0, LOOK_TWENTY, 0, 0}, {1, LOOK_TWENTY, 0, 0}, {2, LOOK_FOOTBALL, 3, 1},
                        {3, LOOK_MOON, 2, 1},   {4, LOOK_GLOBE, 1, 1},   {5, LOOK_FIGURE, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
    listener.events.clear();
    // Reset then one Step returns the ball to idle; revealed is cleared by hand so that each kind
    // starts unrevealed.
    ball().SetState(LT_RESET);
    ball().Step();
    ball().revealed = false;
    ball().revealKind = c.kind;
    Play(1);
    for (int n = 1; n <= 45; ++n) CountTurn();
    EXPECT_EQ(ball().revealed, c.kind == 5);
    for (int n = 46; n <= 50; ++n) CountTurn();
    EXPECT_TRUE(ball().revealed);
    EXPECT_EQ(ball().appearance, c.look);
    EXPECT_EQ(listener.Count(2), c.events);
    EXPECT_EQ(ball().GetRevealGrade(), c.grade);
    EXPECT_EQ(1 + ball().GetRevealGrade(), c.kind >= 2 ? 1 + c.grade : 1);
  }
}

TEST_F(LargeTeppanTest, AMissingRevealMeshSendsNoEventButStillCountsAsRevealed) {
  // An empty handle stands for the missing globe mesh.
  ball().meshes[LOOK_GLOBE] = DSMeshHandle();
  ball().revealKind = 4;
  Play(1);
  for (int n = 1; n <= 46; ++n) CountTurn();
  EXPECT_TRUE(ball().revealed);
  EXPECT_EQ(ball().appearance, LOOK_GLOBE);
  EXPECT_EQ(listener.Count(2), 0);
  EXPECT_EQ(ball().GetRevealGrade(), 1);
}

TEST_F(LargeTeppanTest, AFlipRestartsTheUncountedAngleAndKeepsTheDrawnOne) {
  Play(1);
  ball().spinSpeed = 0.5f;
  ball().boost = 10;
  for (int i = 0; i < 5; ++i) ball().Step();
  const float drawn = ball().drawnAngle;
  const float speed = ball().spinSpeed;
  // A flip swaps direction and sign and zeroes the counting and arrow angles, while the drawn
  // angle and speed carry over.
  ball().FlipDirection();
  EXPECT_EQ(ball().direction, 0);
  EXPECT_EQ(ball().sign, -1);
  EXPECT_FLOAT_EQ(ball().spinAngle, 0.0f);
  EXPECT_FLOAT_EQ(ball().arrowAngle, 0.0f);
  EXPECT_FLOAT_EQ(ball().drawnAngle, drawn);
  EXPECT_FLOAT_EQ(ball().spinSpeed, speed);
  EXPECT_TRUE(ball().flipBlink.IsRunning());
  // The old spin now runs against the sign and slows by 0.98 a step.
  ball().boost = 0;
  ball().Step();
  EXPECT_FLOAT_EQ(ball().spinSpeed, speed * 0.98f);
}

TEST_F(LargeTeppanTest, ArrowBlinksFourTimesAfterAFlipThenTurns) {
  Play(1);
  std::vector<uint32_t> alphas;
  // 47 steps cover 0 to 736 ms. The arrow's alpha is the top byte of its first vertex colour.
  for (int t = 0; t < 750; t += 16) {
    ball().Step();
    alphas.push_back(ball().arrow.vtx[0].colour >> 24);
    plat::testclock::Advance(16);
  }
  int changes = 0;
  for (size_t i = 1; i < alphas.size(); ++i) changes += alphas[i] != alphas[i - 1] ? 1 : 0;
  EXPECT_EQ(alphas.front(), 0xFFu);
  EXPECT_EQ(changes, 7);  // visible, hidden, ... in eighths
  plat::testclock::Advance(16);
  ball().Step();
  EXPECT_FALSE(ball().flipBlink.IsRunning());
  // The turn starts at the first step after the blink: 35 steps later it stands at 560 ms.
  for (int t = 0; t < 576; t += 16) {
    plat::testclock::Advance(16);
    ball().Step();
  }
  // A full arrow turn takes 2300 ms, so 560 ms into it the angle is 2 pi x 560 / 2300.
  EXPECT_NEAR(ball().arrowAngle, kTwoPi * 560.0f / 2300.0f, 1e-3);
  ball().direction = 0;
  plat::testclock::Advance(16);
  ball().Step();
  // Direction 0 turns the arrow to negative angles.
  EXPECT_LT(ball().arrowAngle, 0.0f);
}

}  // namespace
