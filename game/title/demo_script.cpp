/*
 * Holds the demonstration scripts and hole layouts, and the player that walks a script one tick at
 * a time. Each Run that gets a timer tick runs ops back to back until a wait, which sets the next
 * tick's delay, or until the end, which clears the player. Two scripts are static arrays rewritten
 * by MakeToolScript and MakePauseScript for auto-play. The ops themselves go to a
 * DemoScriptTarget.
 */
#include "game/title/demo_script.h"

namespace {
// Packs the move time above the angle: AngleAndMs(180, 700) is 700 << 16 | 180, and MoveTool reads
// the low 16 bits as degrees and the high 16 as ms.
constexpr int32_t AngleAndMs(int32_t degrees, int32_t ms) { return ms << 16 | degrees; }

// The ops that act on the ball of hole a (the tool move included).
bool TakesHole(int32_t op) { return (op >= DEMO_OP_IDLE && op <= DEMO_OP_POUR) || op == DEMO_OP_TOOL_MOVE; }
bool IsHole(int32_t hole) { return hole >= 0 && hole < kDemoHoles; }

// Step 0 takes the hole and step 1 the stay in ms; the trailing empty step has op 0 and ends the
// script. Angle and move time are 0, so the tool is placed at once.
STDemoStep g_toolScript[] = {{DEMO_OP_TOOL_MOVE, 0, 30, 0}, {DEMO_OP_WAIT, 0, 0, 0}, {DEMO_OP_TOOL_OFF, 0, 0, 0}, {}};
// Step 0 takes the pause in ms.
STDemoStep g_pauseScript[] = {{DEMO_OP_WAIT, 0, 0, 0}, {DEMO_OP_TOOL_OFF, 0, 0, 0}, {}};
}  // namespace

// Every hole holds a hidden idle ball.
const int32_t g_DemoLayoutEmpty[kDemoHoles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Each hole is either set (1) or turned once (2).
const int32_t g_DemoLayoutPage[kDemoHoles] = {2, 1, 1, 1, 2, 1, 2, 2, 2, 1, 1, 2, 1, 1, 1, 2, 1, 2, 2, 1};

#define W(ms) {DEMO_OP_WAIT, ms, 0, 0}
#define OFF {DEMO_OP_TOOL_OFF, 0, 0, 0}
#define MOVE(hole, b, degrees, ms) {DEMO_OP_TOOL_MOVE, hole, b, AngleAndMs(degrees, ms)}
#define BALL(op, hole) {op, hole, 0, 0}
#define OP(op) {op, 0, 0, 0}
#define END {DEMO_OP_END, 0, 0, 0}

const STDemoStep g_DemoScriptTap[] = {
    OFF, W(700), BALL(DEMO_OP_COOK_MARKED, 14), W(600), BALL(DEMO_OP_COOK_MARKED, 3), W(2000),
    BALL(DEMO_OP_COOK, 5), W(1500), MOVE(18, 50, 0, 0), W(600), MOVE(14, 20, 180, 700), W(900),
    MOVE(3, 20, 90, 400), W(1200), MOVE(5, 60, 30, 300), W(800), W(1000), OFF, END,
};

const STDemoStep g_DemoScriptTool[] = {
    OFF, W(500), BALL(DEMO_OP_COOK, 17), W(600), BALL(DEMO_OP_COOK, 3), W(1500), MOVE(19, 10, 270, 0), W(400),
    BALL(DEMO_OP_COOK, 11), MOVE(17, 20, 0, 400), W(600), MOVE(3, 80, 180, 600), W(800), OFF, W(800),
    BALL(DEMO_OP_POUR, 17), W(800), BALL(DEMO_OP_POUR, 3), W(1000), END,
};

const STDemoStep g_DemoScriptBurn[] = {OFF, W(2000), BALL(DEMO_OP_BURN, 11), W(2000), END};

const STDemoStep g_DemoScriptPause[] = {OFF, W(4000), END};

const STDemoStep g_DemoScriptClear[] = {
    OFF, W(700), BALL(DEMO_OP_CLEAR, 11), W(2000), BALL(DEMO_OP_POUR, 11), W(1000), END,
};

const STDemoStep g_DemoScriptBlink[] = {
    OFF,    W(500), OP(DEMO_OP_HIDE_NUMBERS), W(200), OP(DEMO_OP_SHOW_NUMBERS),
    W(500), OP(DEMO_OP_HIDE_NUMBERS), W(200), OP(DEMO_OP_SHOW_NUMBERS),
    W(500), OP(DEMO_OP_HIDE_NUMBERS), W(200), OP(DEMO_OP_SHOW_NUMBERS),
    W(500), OP(DEMO_OP_HIDE_NUMBERS), W(200), OP(DEMO_OP_SHOW_NUMBERS),
    W(500), W(2000), END,
};

#undef W
#undef OFF
#undef MOVE
#undef BALL
#undef OP
#undef END

// Each call returns the same array, so it also changes a tool script that is still running.
const STDemoStep* MakeToolScript(int32_t hole, int32_t ms) {
  g_toolScript[0].a = hole;
  g_toolScript[1].a = ms;
  return g_toolScript;
}

const STDemoStep* MakePauseScript(int32_t ms) {
  g_pauseScript[0].a = ms;
  return g_pauseScript;
}

// A new script resets the wait timer; the player is busy only while it has a script.
void DemoScriptPlayer::Set(const STDemoStep* script) {
  step = script;
  timer = STFrameTimer{};
  busy = script != nullptr;
}

void DemoScriptPlayer::Run(DemoScriptTarget& target) {
  // Between ticks nothing runs, so a script advances once per elapsed wait.
  if (!timer.Tick()) return;
  // A tick with no script clears the player, leaving it idle.
  if (!busy || !step) {
    Clear();
    return;
  }
  for (;;) {
    const STDemoStep& s = *step;
    if (IsDemoScriptEnd(s)) {
      Clear();
      return;
    }
    if (s.op == DEMO_OP_WAIT) {
      // A wait of 0 halts the script here for good: it stays busy until the next scene.
      if (s.a == 0) return;
      ++step;
      // The wait is stepped past before returning, so the next tick resumes after it. In the tap
      // script, the first tick runs OFF and stops at W(700); 700 ms on, it cooks hole 14 and stops
      // at W(600).
      timer.wait = static_cast<uint32_t>(s.a);
      return;
    }
    // A ball op whose hole is out of range is skipped but still stepped past; ops that take no
    // hole always run.
    if (!TakesHole(s.op) || IsHole(s.a)) target.RunDemoOp(s);
    ++step;
  }
}
