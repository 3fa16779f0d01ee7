#pragma once
// What the screens use of the resident module: the screen fade, the credit panel's slide, the
// SE gain, the shared textures and the coin button's look. Each does nothing (or gives the neutral answer) while the
// resident module is not running.
#include <cstdint>

#include "engine/texture/texture.h"
#include "system/resident/shared_textures.h"

void FadeScreenTo(uint32_t colour, uint32_t ms);
// Fades to the fader's own colour with alpha 0.
void FadeScreenClear(uint32_t ms);
bool IsScreenFading();
// Mode 0 out, 1 in, 2 in while credits stand and out otherwise.
void SlideCreditPanel(int32_t mode, bool animate);
// The credit panel away at once, without its slide; its automatic mode off.
void ResetCreditPanel();
// The attract demo: while on, music, voice lines and effects include the DEMO volume.
void SetAttractDemo(bool on);
// The SE gain, times the DEMO gain while the attract demo runs; 1.0 without the module.
float GetSeGain();
// The shared texture of slot n (a SharedTexture), or the empty handle.
const DSTextureHandle& GetSharedTexture(int n);
bool IsDebugEnabled();
// Disables the on-screen coin button while coins are blocked.
void ShowCoinButtonBlocked(bool blocked);
