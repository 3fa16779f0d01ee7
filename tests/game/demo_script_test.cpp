/*
 * Tests the demo script player against a recording target. The fixture starts a script, then steps
 * it in 16 ms frames on a test clock, and the recorder logs each op with its time since the start.
 * The tests check when the built-in scripts run their ops, that a zero wait halts a script, that
 * ops on holes off the plate are skipped while an unknown op ends the script, and how the built
 * tool and pause scripts and the script data are laid out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/title/demo_script.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

// One recorded op: its time in ms since the run began, its op code and first argument; the
// defaulted equality lets whole vectors be compared.
struct Done {
  uint32_t at;
  int32_t op, a;
  bool operator==(const Done&) const = default;
};

// Records each op with the clock time it ran at.
struct Recorder : DemoScriptTarget {
  // The time is relative to the start that RunToEnd records, so an op in the first tick logs 0.
  void RunDemoOp(const STDemoStep& s) override { done.push_back({plat::TimeGetTime() - start, s.op, s.a}); }
  uint32_t start = 0;
  std::vector<Done> done;
};

class DemoScript : public ::testing::Test {
 protected:
  // Runs in 16 ms frames until the script ends (or the frame limit); the frames run.
  int RunToEnd(const STDemoStep* script, int maxFrames = 2000) {
    // The start is taken before Set, so the recorded times count from the script's start.
    rec.start = plat::TimeGetTime();
    player.Set(script);
    int frames = 0;
    // The loop stops when the player clears busy or at the frame limit; a result equal to
    // maxFrames means the script never ended.
    while (player.busy && frames < maxFrames) {
      player.Run(rec);
      plat::testclock::Advance(16);
      ++frames;
    }
    return frames;
  }

  ScopedTestClock clock_{10000};
  DemoScriptPlayer player;
  Recorder rec;
};

TEST_F(DemoScript, TapScriptRunsItsOpsAfterItsWaits) {
  RunToEnd(g_DemoScriptTap);
  EXPECT_FALSE(player.busy);
  EXPECT_EQ(player.step, nullptr);
  // The waits add up; each wait may end up to a frame late.
  const std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> due = {
      {0, {DEMO_OP_TOOL_OFF, 0}},      {700, {DEMO_OP_COOK_MARKED, 14}}, {1300, {DEMO_OP_COOK_MARKED, 3}},
      {3300, {DEMO_OP_COOK, 5}},       {4800, {DEMO_OP_TOOL_MOVE, 18}},  {5400, {DEMO_OP_TOOL_MOVE, 14}},
      {6300, {DEMO_OP_TOOL_MOVE, 3}},  {7500, {DEMO_OP_TOOL_MOVE, 5}},   {9300, {DEMO_OP_TOOL_OFF, 0}},
  };
  ASSERT_EQ(rec.done.size(), due.size());
  for (size_t i = 0; i < due.size(); ++i) {
    EXPECT_EQ(rec.done[i].op, due[i].second.first) << i;
    EXPECT_EQ(rec.done[i].a, due[i].second.second) << i;
    // The tolerance grows by one frame per op because lateness adds up over the waits: the ninth
    // op, due at 9300, may be 144 ms off.
    EXPECT_NEAR(static_cast<double>(rec.done[i].at), due[i].first, 16.0 * (i + 1)) << i;
  }
}

TEST_F(DemoScript, BlinkScriptHidesTheNumbersFourTimesFor200Ms) {
  RunToEnd(g_DemoScriptBlink);
  std::vector<uint32_t> hidden;
  // The bound i + 1 keeps the lookup of the following op inside the vector.
  for (size_t i = 0; i + 1 < rec.done.size(); ++i)
    if (rec.done[i].op == DEMO_OP_HIDE_NUMBERS) {
      ASSERT_EQ(rec.done[i + 1].op, DEMO_OP_SHOW_NUMBERS);
      hidden.push_back(rec.done[i + 1].at - rec.done[i].at);
    }
  ASSERT_EQ(hidden.size(), 4u);
  for (uint32_t gap : hidden) EXPECT_NEAR(static_cast<double>(gap), 200.0, 16.0);
}

TEST_F(DemoScript, WaitOfZeroHaltsTheScriptAndKeepsItBusy) {
  const STDemoStep script[] = {{DEMO_OP_TOOL_OFF, 0, 0, 0}, {DEMO_OP_WAIT, 0, 0, 0}, {DEMO_OP_COOK, 1, 0, 0}, {}};
  // The zero wait never elapses, so all 500 frames run and the step stays on the wait.
  EXPECT_EQ(RunToEnd(script, 500), 500);
  EXPECT_TRUE(player.busy);
  EXPECT_EQ(player.step, &script[1]);
  ASSERT_EQ(rec.done.size(), 1u);
  EXPECT_EQ(rec.done[0].op, DEMO_OP_TOOL_OFF);
}

TEST_F(DemoScript, OpsOnHolesOffThePlateAreSkippedAndSeveralOpsRunInOneTick) {
  const STDemoStep script[] = {
      {DEMO_OP_COOK, 25, 0, 0}, {DEMO_OP_BURN, -1, 0, 0}, {DEMO_OP_TOOL_MOVE, 20, 0, 0},
      {DEMO_OP_COOK, 3, 0, 0},  {DEMO_OP_POUR, 19, 0, 0}, {DEMO_OP_SHOW_NUMBERS, 99, 0, 0},
      {13, 0, 0, 0},            {DEMO_OP_COOK, 4, 0, 0},
  };
  EXPECT_EQ(RunToEnd(script), 1);  // op 13 ends it within the first tick
  const std::vector<Done> expected = {{0, DEMO_OP_COOK, 3}, {0, DEMO_OP_POUR, 19}, {0, DEMO_OP_SHOW_NUMBERS, 99}};
  EXPECT_EQ(rec.done, expected);
  EXPECT_FALSE(player.busy);
}

TEST_F(DemoScript, ToolAndPauseScriptsAreOneStaticScriptEach) {
  // Both calls return the same static buffer, so the second call's values replace the first's.
  const STDemoStep* a = MakeToolScript(7, 250);
  const STDemoStep* b = MakeToolScript(12, 399);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b[0].op, DEMO_OP_TOOL_MOVE);
  EXPECT_EQ(b[0].a, 12);
  EXPECT_EQ(b[0].b, 30);
  EXPECT_EQ(b[0].c, 0);  // angle 0, placed at once
  EXPECT_EQ(b[1].op, DEMO_OP_WAIT);
  EXPECT_EQ(b[1].a, 399);
  EXPECT_EQ(b[2].op, DEMO_OP_TOOL_OFF);
  EXPECT_TRUE(IsDemoScriptEnd(b[3]));
  const STDemoStep* p = MakePauseScript(9);
  EXPECT_EQ(p[0].op, DEMO_OP_WAIT);
  EXPECT_EQ(p[0].a, 9);
  EXPECT_EQ(p[1].op, DEMO_OP_TOOL_OFF);
  EXPECT_TRUE(IsDemoScriptEnd(p[2]));
}

TEST(DemoScriptData, EveryScriptStartsWithTheToolOffAndTheMovesPackAngleAndTime) {
  for (const STDemoStep* s : {g_DemoScriptTap, g_DemoScriptTool, g_DemoScriptBurn, g_DemoScriptPause, g_DemoScriptClear,
                              g_DemoScriptBlink})
    EXPECT_EQ(s[0].op, DEMO_OP_TOOL_OFF);
  // TOOL_MOVE [14, 20, 180 degrees, 700 ms] of the tap script.
  EXPECT_EQ(g_DemoScriptTap[10].op, DEMO_OP_TOOL_MOVE);
  // The low 16 bits of c hold the angle and the high bits the duration.
  EXPECT_EQ(g_DemoScriptTap[10].c & 0xFFFF, 180);
  EXPECT_EQ(g_DemoScriptTap[10].c >> 16, 700);
  EXPECT_EQ(g_DemoLayoutPage[14], 1);
  EXPECT_EQ(g_DemoLayoutPage[11], 2);
}

}  // namespace
