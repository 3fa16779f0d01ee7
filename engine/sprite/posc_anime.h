#pragma once
// CDS_POSCAnime: a group that moves and fades as one. Derived groups say in ApplyPosition how
// their members follow the group's position and colour.
#include <cstdint>

#include "engine/geometry/colour.h"
#include "engine/sprite/anime_obj.h"

class CDS_POSCAnime : public CDS_AnimeObj {
 public:
  virtual ~CDS_POSCAnime() = default;

  virtual void Interpolate(float t, float& x, float& y, uint32_t& colour) const;
  virtual void ApplyPosition(float x, float y, uint32_t colour) = 0;

  // Sets the target and moves the group there at once.
  void SetPosition(uint32_t colour, float x, float y);
  // Starts a move from target + (dx, dy) in startColour to the target (from the target out to
  // that offset when reversed), applying the first position at once.
  void StartMotion(float delay, uint32_t startColour, float ms, float dx, float dy, bool reversed);
  // Only while the clock runs.
  void Update(float dt);
  // The colour becomes the target's, and the group stands at its target in it.
  void ApplyColour(uint32_t colour);

  float targetX = 0.0f;
  float targetY = 0.0f;
  float startX = 0.0f;
  float startY = 0.0f;
  uint32_t targetColour = kWhite;
  uint32_t startColour = kWhite;

 protected:
  CDS_POSCAnime() = default;
  CDS_POSCAnime(const CDS_POSCAnime&) = default;
  CDS_POSCAnime& operator=(const CDS_POSCAnime&) = default;
};
