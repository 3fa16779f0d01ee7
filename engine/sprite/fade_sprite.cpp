#include "engine/sprite/fade_sprite.h"

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"

void CDS_FadeSprite::SetFullScreen() {
  timer.duration = 0;
  targetColour = startColour = 0;
  SetRect(0, 0, kScreenW, kScreenH, 0);
}

uint32_t CDS_FadeSprite::CurrentColour() {
  if (!timer.IsRunning()) return targetColour;
  return LerpColor(timer.GetProgress(), startColour, targetColour);
}

void CDS_FadeSprite::FadeTo(uint32_t colour, uint32_t ms) {
  if (ms == 0) {
    startColour = targetColour = colour;
    timer.duration = 0;
    SetColour(colour);
    return;
  }
  uint32_t from = CurrentColour();
  // Fading in from nothing keeps the target's tint.
  if ((from >> 24) == 0) from = colour & 0x00FFFFFF;
  startColour = from;
  targetColour = colour;
  if (targetColour == startColour) {
    timer.duration = 0;
  } else {
    timer.Start(ms);
  }
  SetColour(targetColour);
}

void CDS_FadeSprite::Draw() {
  uint32_t colour = targetColour;
  if (timer.IsRunning()) {
    colour = CurrentColour();
    SetColour(colour);
  }
  if ((colour >> 24) != 0) CDS_Sprite::Draw();
}
