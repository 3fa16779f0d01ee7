#pragma once
// Long screen runs on the screen driver: every frame steps and issues its draw calls, but no
// frame's pixels are drawn (they are what a frame costs); a look at the screen needs a Frame.
#include "tests/support/screen_driver.h"

class SkimmingScreenTest : public screentest::ScreenTest {
 protected:
  void Skim(CMod_GameBase& m) { Step(m, false); }
};
