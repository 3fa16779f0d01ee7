#include "system/operator/operator_screen.h"

#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/module/control_module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "system/operator/operator_host.h"

COperatorScreen::COperatorScreen(CMyApp* owner, int32_t variant, bool hidesModuleMenu)
    : CMod_GameBase(owner, variant), hidesModuleMenu_(hidesModuleMenu) {
  if (hidesModuleMenu_ && OperatorHost()) {
    uint32_t& word = OperatorHost()->OptionWord();
    savedOptionWord_ = word;
    word &= ~OPT_MODULE_MENU_PANEL;
  }
}

bool COperatorScreen::InitOperatorScreen() {
  if (!CMod_GameBase::Init()) return false;
  if (g_SoundManager) g_SoundManager->StopAll();
  if (DSSoundState* sound = ResidentSound()) sound->attractDemo = 0;
  // These screens load no texture table of their own.
  textures.clear();
  return true;
}

bool COperatorScreen::Begin2D(DSRenderState& state) {
  if (!g_DeviceInst || !state.Begin(g_DeviceInst)) return false;
  state.Restore(state);
  state.Set2D();
  return true;
}

void COperatorScreen::RestoreOptionWord() {
  if (hidesModuleMenu_ && OperatorHost()) OperatorHost()->OptionWord() = savedOptionWord_;
}

void COperatorScreen::StepEnter() {
  if (IOperatorHost* host = OperatorHost()) {
    host->SlideCreditPanel(0, true);
    host->FadeScreenTo(kBlack, 0);
  }
  nextState = 1;
}

void COperatorScreen::StepFadeIn() {
  if (IOperatorHost* host = OperatorHost()) host->FadeScreenClear(kOperatorFadeMs);
}

void COperatorScreen::StepLeave(int32_t moduleId) {
  IOperatorHost* host = OperatorHost();
  if (FirstStep() && host) {
    host->FadeScreenTo(kBlack, kOperatorFadeMs);
    return;
  }
  if (!host || !host->IsScreenFading()) ChangeModule(this, moduleId);
}
