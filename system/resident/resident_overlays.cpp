#include "system/resident/resident_overlays.h"

#include "engine/sound/sound_pack.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_panels.h"

namespace {
const DSTextureHandle kNoTexture;
}  // namespace

void FadeScreenTo(uint32_t colour, uint32_t ms) {
  if (g_ResourceInst) g_ResourceInst->fade.FadeTo(colour, ms);
}

void FadeScreenClear(uint32_t ms) {
  if (g_ResourceInst) FadeScreenTo(g_ResourceInst->fade.targetColour & 0x00FFFFFF, ms);
}

bool IsScreenFading() { return g_ResourceInst && g_ResourceInst->fade.timer.IsRunning(); }

void SlideCreditPanel(int32_t mode, bool animate) {
  if (g_ResourceInst) g_ResourceInst->creditPanel.Slide(mode, animate, g_ResourceInst->credits);
}

void ResetCreditPanel() {
  if (g_ResourceInst) g_ResourceInst->creditPanel.Reset(g_ResourceInst->credits);
}

void SetAttractDemo(bool on) {
  if (g_ResourceInst) g_ResourceInst->sound.attractDemo = on ? 1 : 0;
}

float GetSeGain() { return g_ResourceInst ? GetGroupVolume(VOL_SE) : 1.0f; }

const DSTextureHandle& GetSharedTexture(int n) {
  return g_ResourceInst ? g_ResourceInst->SharedTexture(n) : kNoTexture;
}

bool IsDebugEnabled() { return g_ResourceInst && g_ResourceInst->IsDebugEnabled(); }

void ShowCoinButtonBlocked(bool blocked) {
  if (g_ResourceInst) g_ResourceInst->switchPanel.SetDisabled(kCoinButtonGroup, kCoinButtonGroup, blocked);
}
