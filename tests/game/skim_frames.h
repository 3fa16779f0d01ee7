#pragma once
// Long screen runs on the screen driver: most frames only step (the device draws are what a
// frame costs), every eighth frame is drawn, since the screen fade ends only in a draw.
#include <functional>

#include "tests/support/screen_driver.h"

class SkimmingScreenTest : public screentest::ScreenTest {
 protected:
  void Skim(CMod_GameBase& m) {
    if (++skimmed_ % 8 == 0) {
      Frame(m);
      return;
    }
    plat::testclock::Advance(screentest::kFrameMs);
    if (g_SoundManager) g_SoundManager->Update();
    if (Resident().Update() == 0) m.Update();
    pointer_.pressed = 0;
    keyboard_.pressed.Clear();
    keyboard_.repeated.Clear();
  }
  bool SkimUntil(CMod_GameBase& m, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      Skim(m);
      if (done()) return true;
    }
    return false;
  }

 private:
  int skimmed_ = 0;
};
