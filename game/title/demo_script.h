#pragma once
// The demonstration griddle's scripts: short programs of steps that start, burn, wipe and
// pour balls and sweep the pick across the plate, and the hole layouts they start from.
// DemoScriptPlayer runs a script on whatever carries its ops out (DemoScriptTarget).
#include <cstdint>

#include "engine/module/frame_timer.h"

enum DemoOp : int32_t {
  DEMO_OP_END = 0,
  DEMO_OP_WAIT = 1,
  DEMO_OP_IDLE = 2,
  DEMO_OP_TURN_READY = 3,
  DEMO_OP_COOK = 4,
  DEMO_OP_COOK_MARKED = 5,
  DEMO_OP_BURN = 6,
  DEMO_OP_CLEAR = 7,
  DEMO_OP_POUR = 8,
  DEMO_OP_TOOL_OFF = 9,
  DEMO_OP_TOOL_MOVE = 10,
  DEMO_OP_SHOW_NUMBERS = 11,
  DEMO_OP_HIDE_NUMBERS = 12,
};

// One step: for the ball ops a is the hole (0-19); for TOOL_MOVE b is the distance from the
// ball's centre in percent of its half-size and c packs the angle in degrees (low 16 bits)
// and the move time in ms (high 16 bits). Op 0 or above 12 ends the script.
struct STDemoStep {
  int32_t op;
  int32_t a;
  int32_t b;
  int32_t c;
};
static_assert(sizeof(STDemoStep) == 16);

inline constexpr int kDemoHoles = 20;
// Hole kinds of a layout.
inline constexpr int32_t DEMO_HOLE_HIDDEN = -1;   // an invisible idle ball
inline constexpr int32_t DEMO_HOLE_EMPTY = 0;
inline constexpr int32_t DEMO_HOLE_SET = 1;       // set, not yet turned
inline constexpr int32_t DEMO_HOLE_TURNED = 2;    // turned once

extern const int32_t g_DemoLayoutEmpty[kDemoHoles];
extern const int32_t g_DemoLayoutPage[kDemoHoles];

extern const STDemoStep g_DemoScriptTap[];
extern const STDemoStep g_DemoScriptTool[];
extern const STDemoStep g_DemoScriptBurn[];
extern const STDemoStep g_DemoScriptPause[];
extern const STDemoStep g_DemoScriptClear[];
extern const STDemoStep g_DemoScriptBlink[];

// The auto-play tool: onto the hole 30 % of its half-size from the centre, stay ms, off. One
// static script, rewritten by each call.
const STDemoStep* MakeToolScript(int32_t hole, int32_t ms);
// The auto-play pause on an idle ball: ms, then the tool off. One static script.
const STDemoStep* MakePauseScript(int32_t ms);

inline bool IsDemoScriptEnd(const STDemoStep& step) { return step.op <= DEMO_OP_END || step.op > DEMO_OP_HIDE_NUMBERS; }

// What carries the ops out: the demonstration griddle.
class DemoScriptTarget {
 public:
  virtual ~DemoScriptTarget() = default;
  // Ops 2-12; the hole of the ball ops and the tool move is already checked.
  virtual void RunDemoOp(const STDemoStep& step) = 0;
};

// A script's position and its wait timer.
class DemoScriptPlayer {
 public:
  void Set(const STDemoStep* script);
  void Clear() { Set(nullptr); }
  // Ticks the wait timer; on a tick runs the ops up to the next wait or the end.
  void Run(DemoScriptTarget& target);

  const STDemoStep* step = nullptr;
  STFrameTimer timer;
  bool busy = false;
};
