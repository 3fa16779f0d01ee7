#pragma once
// The title's sprite motions: a sprite moves to its place from an offset, a scale factor and a
// colour (reversed: from its place out to them), white at its place.
#include <cstdint>

#include "engine/geometry/colour.h"
#include "engine/sprite/anime_spr.h"

inline void TitleMotion(CDS_AnimeSpr& s, float delay, float ms, float dx, float dy, float scale, uint32_t from,
                        bool reversed) {
  s.startColour = from;
  s.targetColour = kWhite;
  if (reversed) {
    s.MoveToAndRunMode(delay, ms, dx, dy, scale, 0.0f);
  } else {
    s.StartMotion(delay, ms, dx, dy, scale, 0.0f);
  }
}
