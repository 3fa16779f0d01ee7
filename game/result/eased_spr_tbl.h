#pragma once
// Sprite groups that move on a cubic ease from 0 to 1 with inner control values a and b: the
// certificate panel overshoots and settles back, the announcement board eases in and out.
#include <cstdint>

#include "engine/sprite/anime_spr_tbl.h"

class CDS_EasedSprTbl : public CDS_AnimeSprTbl {
 public:
  CDS_EasedSprTbl(float inner1, float inner2) : a(inner1), b(inner2) {}
  void Interpolate(float t, float& x, float& y, uint32_t& colour) const override;
  // e(t) = 3a(1-t)^2 t + 3b(1-t)t^2 + t^3, in double.
  double Ease(float t) const;

  float a;
  float b;
};

class CDS_NinteiTbl : public CDS_EasedSprTbl {
 public:
  CDS_NinteiTbl() : CDS_EasedSprTbl(0.95f, 1.1f) {}
};

class CDS_BoardTbl : public CDS_EasedSprTbl {
 public:
  CDS_BoardTbl() : CDS_EasedSprTbl(0.9f, 1.0f) {}
};
