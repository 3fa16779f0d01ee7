#pragma once
// Fixed 16 ms steps: STFrameSync accumulates elapsed time and gives a step per 16 ms (or one
// step at the end of a wait), STFrameTimer reads the clock itself, and STControl runs a state
// machine one step at a time on top of it.
#include <cstdint>

inline constexpr uint32_t kStepMs = 16;
// The same step, for accumulators kept in float milliseconds.
inline constexpr float kStepMsF = static_cast<float>(kStepMs);
// A gap between two ticks at least this long counts as one step's time.
inline constexpr uint32_t kStepGapMs = 500;

struct STFrameSync {
  uint32_t accumulator = 0;
  uint32_t wait = 0;       // while non-zero no step is given; the step comes when it runs out
  uint32_t lastDelta = 0;
  uint32_t lastTime = 0;   // 0 = never ticked

  // Adds delta ms; true when a step is due.
  bool Advance(uint32_t delta);
  // For callers that keep their own time: elapsed is truncated to whole milliseconds.
  bool Step(float elapsedMs);
};
static_assert(sizeof(STFrameSync) == 16);

struct STFrameTimer : STFrameSync {
  // Reads the clock: the delta since the last tick (16 after a gap of 500 ms or more, which
  // also covers a clock that went backwards), then as Advance.
  bool Tick();
};

// What the screens' fixed steps have done since the program started, for the main loop's
// choice of the frames it draws. Counters only grow (and wrap).
struct ScreenStepCount {
  uint32_t updates = 0;   // screen Updates run
  uint32_t steps = 0;     // steps run
  uint32_t waitedMs = 0;  // time that passed in a wait, where no step is given
};
extern ScreenStepCount g_ScreenSteps;

class STControl {
 public:
  STControl() = default;
  virtual ~STControl() = default;
  virtual void OnStep() {}

  void Reset();
  // One step: apply nextState (stepsInState restarts), OnStep, count the step in the state.
  void RunStep();

  STFrameTimer timer;
  int32_t state = -1;
  int32_t nextState = -1;
  uint32_t stepsInState = 0;
  uint8_t notStepped = 0;
};
