/*
 * Places a sprite on the cubic ease between its start and target, moving position and blending
 * colour by the eased fraction instead of the raw time.
 */
#include "game/result/eased_spr_tbl.h"

#include "engine/geometry/colour.h"

double CDS_EasedSprTbl::Ease(float t) const {
  const double u = 1.0 - t;
  const double td = t;
  return 3.0 * a * u * u * td + 3.0 * b * u * td * td + td * td * td;
}

void CDS_EasedSprTbl::Interpolate(float t, float& x, float& y, uint32_t& colour) const {
  const double e = Ease(t);
  x = static_cast<float>(startX + (targetX - startX) * e);
  y = static_cast<float>(startY + (targetY - startY) * e);
  // Equal colours skip the blend.
  colour = startColour == targetColour ? targetColour : LerpColor(static_cast<float>(e), startColour, targetColour);
}
