#include "engine/sprite/posc_anime.h"

#include "engine/geometry/colour.h"

void CDS_POSCAnime::Interpolate(float t, float& x, float& y, uint32_t& colour) const {
  x = startX + (targetX - startX) * t;
  y = startY + (targetY - startY) * t;
  colour = startColour == targetColour ? targetColour : LerpColor(t, startColour, targetColour);
}

void CDS_POSCAnime::SetPosition(uint32_t colour, float x, float y) {
  targetX = x;
  targetY = y;
  targetColour = colour;
  ApplyPosition(x, y, colour);
}

void CDS_POSCAnime::StartMotion(float delay, uint32_t fromColour, float ms, float dx, float dy, bool reversed) {
  startX = targetX + dx;
  startY = targetY + dy;
  startColour = fromColour;
  elapsed = -delay;
  duration = ms;
  reverse = reversed ? 1 : 0;
  Update(0.0f);
}

void CDS_POSCAnime::Update(float dt) {
  if (!IsActive()) return;
  const float t = Advance(dt);
  float x, y;
  uint32_t colour;
  Interpolate(t, x, y, colour);
  ApplyPosition(x, y, colour);
}

void CDS_POSCAnime::ApplyColour(uint32_t colour) {
  targetColour = colour;
  ApplyPosition(targetX, targetY, colour);
}
