#include "engine/module/frame_timer.h"

#include "platform/os/clock.h"

ScreenStepCount g_ScreenSteps;

bool STFrameSync::Advance(uint32_t delta) {
  if (wait != 0) {
    // A wait swallows the time it covers; the step at its end carries no surplus.
    accumulator = 0;
    if (wait > delta) {
      wait -= delta;
      return false;
    }
    wait = 0;
    return true;
  }
  accumulator += delta;
  if (accumulator < kStepMs) return false;
  accumulator -= kStepMs;
  return true;
}

bool STFrameSync::Step(float elapsedMs) {
  return Advance(static_cast<uint32_t>(static_cast<int64_t>(elapsedMs)));
}

bool STFrameTimer::Tick() {
  const uint32_t now = plat::TimeGetTime();
  uint32_t delta = now - lastTime;
  if (delta >= kStepGapMs) delta = kStepMs;
  lastTime = now;
  lastDelta = delta;
  return Advance(delta);
}

void STControl::Reset() {
  state = -1;
  nextState = -1;
  stepsInState = 0;
  notStepped = 0;
  timer = STFrameTimer{};
}

void STControl::RunStep() {
  if (state != nextState) {
    state = nextState;
    stepsInState = 0;
  }
  OnStep();
  if (state != -1) ++stepsInState;
}
