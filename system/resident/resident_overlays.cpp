#include "system/resident/resident_overlays.h"

#include "engine/sound/sound_pack.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_panels.h"

namespace {
const DSTextureHandle kNoTexture;
}  // namespace

void FadeScreenTo(uint32_t colour, uint32_t ms) {
  if (ResourceInst()) ResourceInst()->fade.FadeTo(colour, ms);
}

void FadeScreenClear(uint32_t ms) {
  if (ResourceInst()) FadeScreenTo(ResourceInst()->fade.targetColour & 0x00FFFFFF, ms);
}

bool IsScreenFading() { return ResourceInst() && ResourceInst()->fade.timer.IsRunning(); }

void SlideCreditPanel(int32_t mode, bool animate) {
  if (ResourceInst()) ResourceInst()->creditPanel.Slide(mode, animate, ResourceInst()->credits);
}

void ResetCreditPanel() {
  if (ResourceInst()) ResourceInst()->creditPanel.Reset(ResourceInst()->credits);
}

void SetAttractDemo(bool on) {
  if (ResourceInst()) ResourceInst()->sound.attractDemo = on ? 1 : 0;
}

float GetSeGain() { return ResourceInst() ? GetGroupVolume(VOL_SE) : 1.0f; }

const DSTextureHandle& GetSharedTexture(int n) {
  return ResourceInst() ? ResourceInst()->SharedTexture(n) : kNoTexture;
}

bool IsDebugEnabled() { return ResourceInst() && ResourceInst()->IsDebugEnabled(); }

void ShowCoinButtonBlocked(bool blocked) {
  if (ResourceInst()) ResourceInst()->switchPanel.SetDisabled(kCoinButtonGroup, kCoinButtonGroup, blocked);
}
