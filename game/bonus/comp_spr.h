#pragma once
// CDS_CompSpr: the bonus game's stamp. In mode 1 it lands in the first 60 % of its time and
// wobbles its size, the wobble dying out over the last half; mode 0 moves as any sprite.
#include <cstdint>

#include "engine/sprite/anime_spr.h"

class CDS_CompSpr : public CDS_AnimeSpr {
 public:
  void Interpolate(float t, DSPoint& position, float& scale, float& angle, uint32_t& colour) const override;

  int32_t mode = 0;
};
