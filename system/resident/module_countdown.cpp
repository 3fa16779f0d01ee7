#include "system/resident/module_countdown.h"

#include "system/resident/resident_inst.h"

uint32_t GetSecondsLeft(CMod_ResourceInst* resident) {
  if (!resident) return 0;
  STTweenTimer& countdown = resident->countdown;
  if (!countdown.IsRunning()) return 0;
  countdown.Update();
  const uint32_t elapsed = countdown.last - countdown.start;
  if (elapsed > countdown.duration) {
    countdown.duration = 0;
    return 0;
  }
  return (countdown.duration - elapsed + 999) / 1000;
}
