// The demonstration griddle on the title's real plate: the page layout, the scripts' effect on
// the balls, the tray and the served count, the tool's moves, and the automatic play.
#include <memory>

#include "game/title/title.h"
#include "tests/support/screen_driver.h"

namespace {

using screentest::ScreenTest;

// A state the title has not: its step does nothing.
constexpr int32_t kNoTitleState = 100;

// Runs the real title with its own state machine frozen, so only the demo scripts set on its
// griddle move the balls and the tool.
class DemoGriddleTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped()) return;
    title = Start<CMod_Title>(MOD_TITLE, 0);
    // The title stays in its logos: nothing else drives the griddle.
    title->state = title->nextState = kNoTitleState;
    // Every test begins from the page layout selected here.
    griddle().SelectScene(DEMO_SCENE_PAGE);
  }
  void TearDown() override {
    title.reset();
    ScreenTest::TearDown();
  }
  COPTEPPAN& griddle() { return title->Griddle(); }
  // Fails if the scene's script is still busy after 1,000 steps; as an ASSERT in a helper it
  // returns only from the helper.
  void RunScene(int32_t scene) {
    griddle().SelectScene(scene);
    ASSERT_TRUE(RunUntil(*title, [&] { return !griddle().script.busy; }, 1000)) << "scene " << scene;
  }

  std::unique_ptr<CMod_Title> title;
};

TEST_F(DemoGriddleTest, ThePageLayoutSetsBallsTurnedOnceOrNotAndHoldsThem) {
  for (int i = 0; i < kHoleCount; ++i) {
    const CTeppanBall& b = griddle().balls[i];
    EXPECT_EQ(b.state, BALL_IDLE) << i;
    // A layout entry of 2 marks a ball that starts turned once; every other ball starts unturned.
    EXPECT_EQ(b.turnCount, g_DemoLayoutPage[i] == 2 ? 1u : 0u) << i;
    EXPECT_EQ(b.hold, 1) << i;
  }
  EXPECT_EQ(griddle().served, 0u);
  EXPECT_EQ(title->TrayBalls(), 0u);
}

TEST_F(DemoGriddleTest, TheTapPageTurnsTheThreeBallsItCooksOnce) {
  RunScene(DEMO_SCENE_TAP);
  // Sixty more frames after the script ends, so that any ball still changing has settled.
  Frames(*title, 60);
  for (int hole : {14, 3, 5}) {
    EXPECT_EQ(griddle().balls[hole].turnCount, 1u) << hole;
    EXPECT_NE(griddle().balls[hole].state, BALL_COOKING) << hole;
  }
  // The tool is put away once the tap page is over.
  EXPECT_FALSE(griddle().toolActive);
}

TEST_F(DemoGriddleTest, TheToolPageServesTwoBallsIntoTheTrayAndLeavesBall11Cooking) {
  // The pages run in order: the tap page has turned ball 3 once already.
  RunScene(DEMO_SCENE_TAP);
  RunScene(DEMO_SCENE_TOOL);
  Frames(*title, 60);
  EXPECT_EQ(griddle().served, 2u);
  EXPECT_EQ(title->TrayBalls(), 2u);
  // The last cell of the served display shows the two balls.
  EXPECT_EQ(title->ServedDisplay().codes.back(), 2);
  // Held: it never burns.
  EXPECT_EQ(griddle().balls[11].state, BALL_COOKING);
}

TEST_F(DemoGriddleTest, BurnClearAndBlinkPages) {
  RunScene(DEMO_SCENE_BURN_AGAIN);
  EXPECT_EQ(griddle().balls[11].state, BALL_BURNT);
  griddle().SelectScene(DEMO_SCENE_CLEAR);
  // Clearing passes through BALL_CLEARING before the hole gets a new ball.
  ASSERT_TRUE(RunUntil(*title, [&] { return griddle().balls[11].state == BALL_CLEARING; }, 100));
  ASSERT_TRUE(RunUntil(*title, [&] { return griddle().balls[11].state == BALL_NEW; }, 200));
  // Shows the numbers directly, so the blink page has something to hide and then show again.
  griddle().RunDemoOp(STDemoStep{DEMO_OP_SHOW_NUMBERS, 0, 0, 0});
  ASSERT_TRUE(title->NumbersShown());
  griddle().SelectScene(DEMO_SCENE_BLINK);
  ASSERT_TRUE(RunUntil(*title, [&] { return !title->NumbersShown(); }, 100));
  ASSERT_TRUE(RunUntil(*title, [&] { return !griddle().script.busy; }, 400));
  EXPECT_TRUE(title->NumbersShown());
}

TEST_F(DemoGriddleTest, TheFirstToolMoveJumpsAndLaterOnesGlide) {
  griddle().SelectScene(DEMO_SCENE_TAP);
  ASSERT_TRUE(RunUntil(*title, [&] { return griddle().toolActive != 0; }, 400));
  // The first move jumps: start and end are the same point and no glide timer runs.
  EXPECT_EQ(griddle().toolStart.x, griddle().toolEnd.x);
  EXPECT_EQ(griddle().toolStart.y, griddle().toolEnd.y);
  EXPECT_FALSE(griddle().toolTimer.IsRunning());
  const DSPoint first = griddle().toolEnd;
  // The next move glides from where the first one ended.
  ASSERT_TRUE(RunUntil(*title, [&] { return griddle().toolTimer.IsRunning(); }, 100));
  EXPECT_EQ(griddle().toolStart.x, first.x);
  EXPECT_EQ(griddle().toolStart.y, first.y);
  Frames(*title, 20);  // about half of the 700 ms glide
  const DSPoint p = griddle().ToolPoint();
  const DSPoint& a = griddle().toolStart;
  const DSPoint& b = griddle().toolEnd;
  // More than one pixel, measured along both axes, from both ends: the tool is mid-glide.
  EXPECT_GT(std::abs(p.x - a.x) + std::abs(p.y - a.y), 1.0f);
  EXPECT_GT(std::abs(p.x - b.x) + std::abs(p.y - b.y), 1.0f);
}

TEST_F(DemoGriddleTest, AutoPlayMarksTheFirstThreeStartsAndPutsTheToolOnlyOnBallsCookedLongEnough) {
  griddle().SelectScene(DEMO_SCENE_AUTO);
  EXPECT_TRUE(griddle().autoPlay);
  EXPECT_EQ(griddle().served, 0u);
  // Only its address is used: a tool move is counted when the script goes from none to two steps
  // into this array, and the hole is read from its first step.
  const STDemoStep* tool = MakeToolScript(0, 0);
  int starts = 0, tools = 0;
  // Taken before each step, so that a ball going from idle to cooking in that step is caught.
  uint32_t stateBefore[kHoleCount], framesBefore[kHoleCount];
  const STDemoStep* scriptBefore = nullptr;
  for (int f = 0; f < 900; ++f) {
    for (int i = 0; i < kHoleCount; ++i) {
      stateBefore[i] = griddle().balls[i].state;
      framesBefore[i] = griddle().balls[i].framesInState;
    }
    scriptBefore = griddle().script.step;
    Step(*title, false);
    for (int i = 0; i < kHoleCount; ++i)
      if (stateBefore[i] == BALL_IDLE && griddle().balls[i].state == BALL_COOKING) ++starts;
    if (scriptBefore == nullptr && griddle().script.step == tool + 2) {
      const int hole = tool[0].a;
      ++tools;
      EXPECT_EQ(stateBefore[hole], BALL_COOKING);
      // The tool only goes on a ball that has been cooking for at least 39 frames.
      EXPECT_GE(framesBefore[hole], 39u);
    }
  }
  int marked = 0;
  for (const CTeppanBall& b : griddle().balls) marked += b.marked;
  // More than three balls start cooking, yet at most three are marked and every marker has been
  // used.
  EXPECT_GT(starts, 3);
  EXPECT_LE(marked, 3);
  EXPECT_EQ(griddle().markersLeft, 0);
  EXPECT_GT(tools, 0);
}

}  // namespace
