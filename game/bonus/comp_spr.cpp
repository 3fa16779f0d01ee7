#include "game/bonus/comp_spr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/colour.h"

void CDS_CompSpr::Interpolate(float t, DSPoint& position, float& scale, float& angle, uint32_t& colour) const {
  if (mode != 1) {
    CDS_AnimeSpr::Interpolate(t, position, scale, angle, colour);
    return;
  }
  const float a = std::clamp(t / 0.6f, 0.0f, 1.0f);
  const float b = std::clamp((1.0f - t) / 0.5f, 0.0f, 1.0f);
  position.x = parentX + startX + (targetX - startX) * a;
  position.y = parentY + startY + (targetY - startY) * a;
  angle = startAngle + (targetAngle - startAngle) * a;
  const float wobble = b * (0.15f - 0.3f * std::sin(5.0f * std::numbers::pi_v<float> * b));
  scale = startScale + (targetScale - startScale) * a + wobble;
  colour = startColour == targetColour ? targetColour : LerpColor(a, startColour, targetColour);
  colour = ModulateColor(colour, parentColour);
}
