#pragma once
// The common part of the three operator screens (test mode, touch adjust, touch-panel error):
// their start (every sound stopped, the attract demo off) and their shared step pattern. The
// first state slides the credit panel out and makes the screen opaque black at once, the next
// fades in over 300 ms, and the last fades to black over 300 ms and then asks for the next
// screen.
#include <cstdint>

#include "engine/module/game_base.h"

struct DSRenderState;

inline constexpr uint32_t kOperatorFadeMs = 300;

class COperatorScreen : public CMod_GameBase {
 public:
  // hidesModuleMenu: the screen hides the resident module's module menu panel while it exists.
  COperatorScreen(CMyApp* owner, int32_t variant, bool hidesModuleMenu);

 protected:
  // The base Init, then every sound stopped and the attract demo off.
  bool InitOperatorScreen();
  // The draw's state block in 2D; false (draw nothing) without the device instance.
  static bool Begin2D(DSRenderState& state);
  // Gives the resident module its option word back (Release).
  void RestoreOptionWord();

  bool FirstStep() const { return stepsInState == 0; }
  // State 0: the credit panel out, the screen black at once; next state 1.
  void StepEnter();
  // The fade-in state's first step.
  void StepFadeIn();
  // The leaving state: its first step starts the fade to black; a later step asks for the
  // module once the fade has ended (at once without a resident module).
  void StepLeave(int32_t moduleId);

 private:
  bool hidesModuleMenu_;
  uint32_t savedOptionWord_ = 0;
};
