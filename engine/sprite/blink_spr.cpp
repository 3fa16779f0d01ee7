#include "engine/sprite/blink_spr.h"

#include "engine/geometry/colour.h"

void CBlinkSpr::Update(float dt) {
  if (!visible) {
    // Hidden: the next blink starts with the sprite turning on.
    on = 0;
    timer.wait = 0;
  } else if (onTime != 0 && timer.Step(dt)) {
    dirty = 1;
    on = on ? 0 : 1;
    startColour = targetColour = on ? kWhite : kClearWhite;
    timer.wait = on ? onTime : offTime;
  }
  CDS_AnimeSpr::Update(dt);
}
