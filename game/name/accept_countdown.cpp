/*
 * Helpers shared by the countdown screens: a digit display fed from the resident module's
 * countdown, a key filter that turns the countdown's end into OK, and a two-phase fade state that
 * hands over to the next module.
 */
#include "game/name/accept_countdown.h"

#include "engine/geometry/colour.h"
#include "engine/module/control_module.h"
#include "engine/ui/name_input.h"
#include "system/resident/module_countdown.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"

namespace {
constexpr int kCells = 2, kCellW = 68, kX = 454, kDrawW = 58, kDrawH = 78;
constexpr uint32_t kFadeOutMs = 400;
}  // namespace

void SetUpCountdownDisplay(CNumDisp& display, int y) {
  display.InitSheet(kCells, GetSharedTexture(SHARED_TEX_SMALL_DIGITS), kCellW, 0);
  display.SetLayout(kX, y, 0, kDrawW, kDrawH);
  display.SetColour(kWhite);
  display.SetNumber(0, display.lastValue);
}

void ShowSecondsLeft(CNumDisp& display) {
  // The last-value word stays -1: as the fill it never runs out, so nine seconds show 0 and 9.
  display.SetNumber(static_cast<int32_t>(GetSecondsLeft(ResourceInst())), display.lastValue);
}

uint32_t OkAtCountdownEnd(uint32_t key) {
  // Only an empty key is replaced, so a real press in the same step still wins; with no resident
  // instance the key passes through unchanged.
  return key == 0 && ResourceInst() && !ResourceInst()->countdown.IsRunning() ? KEY_OK : key;
}

void StepFadeToNextModule(CModule* module, uint32_t stepsInState, uint32_t colour) {
  if (stepsInState == 0) {
    FadeScreenTo(colour, kFadeOutMs);
  } else if (!ResourceInst() || !IsScreenFading()) {
    NextModule(module);
  }
}
