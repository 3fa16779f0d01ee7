#pragma once
// Paces the main loop to the cabinet display's 60 Hz: after each frame the loop waits for the
// next present time on a grid of 1000/60 ms. A device that waits for the vertical blank itself
// finds the time already reached; one that cannot (a virtual display, some drivers) would
// otherwise draw and present each 16 ms step many times over. The game's own 16 ms steps
// are untouched. The wait is a plat::Sleep on the program clock, so a test clock sees it as
// time passing.
//
// A frame is drawn only when the screen ran a step since the last drawn frame: a frame that
// comes early after a late one can find no step due, and drawing it would present the same
// picture again. Such a frame still runs its logic; only its drawing is left out.
#include <cstdint>

#include "engine/module/frame_timer.h"

class FramePacer {
 public:
  // The frame period is 50 thirds of a millisecond (16.67 ms).
  static constexpr uint32_t kPeriodThirds = 50;

  // After the frame's Update, from the screens' step counts: whether the frame is drawn and
  // presented. It is when a step ran, or 16 ms of a wait passed (the screen lives through the
  // wait), since the last drawn frame; and when no screen ran in this frame (none yet, or the
  // resident module held it), since then nothing paces the picture but the grid.
  bool ShouldDraw(const ScreenStepCount& now);

  // Waits until the next present time. A frame that ends more than one period late starts
  // the grid again from now instead of hurrying to catch up.
  void WaitForNextPresent();

 private:
  bool started_ = false;
  uint32_t nextMs_ = 0;     // the next present time, whole milliseconds
  uint32_t nextThird_ = 0;  // and thirds of a millisecond (0..2)
  uint32_t seenUpdates_ = 0;
  ScreenStepCount drawn_;   // the counts at the last drawn frame
};
