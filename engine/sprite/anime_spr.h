#pragma once
// CDS_AnimeSpr: a sprite with a frame list and a tween of position, scale, angle and colour,
// placed relative to a parent (the group it belongs to). The tween moves only the vertices:
// the destination rectangle keeps the sprite's resting place.
#include <cstdint>

#include "engine/geometry/colour.h"
#include "engine/geometry/rect.h"
#include "engine/sprite/anime_obj.h"
#include "engine/sprite/pat_anime.h"
#include "engine/sprite/sprite.h"

class CDS_AnimeSpr : public CDS_PatAnime, public CDS_Sprite, public CDS_AnimeObj {
 public:
  CDS_AnimeSpr();
  CDS_AnimeSpr(const CDS_AnimeSpr&) = default;
  CDS_AnimeSpr& operator=(const CDS_AnimeSpr&) = default;
  CDS_AnimeSpr(CDS_AnimeSpr&&) = default;
  CDS_AnimeSpr& operator=(CDS_AnimeSpr&&) = default;
  ~CDS_AnimeSpr() override;

  void ShowFrame(const DSTextureHandle& frame) override;
  virtual void Interpolate(float t, DSPoint& position, float& scale, float& angle, uint32_t& colour) const;

  bool SetupFromDef(const DSSpriteDef& row);
  void SetTarget(uint32_t colour, float x, float y, float scale, float angle);
  void Offset(float dx, float dy, float scaleFactor, float angleFactor);
  // The sprite comes in from target + (dx, dy), target scale x scaleFactor and target angle +
  // angleDelta to its target, after the delay.
  void StartMotion(float delay, float ms, float dx, float dy, float scaleFactor, float angleDelta);
  void MoveTo(float ms, float dx, float dy, float scaleFactor, float angleDelta);
  // The reverse: from the target out to the offset.
  void MoveToAndRun(float ms, float dx, float dy, float scaleFactor, float angleDelta);
  void MoveToAndRunMode(float delay, float ms, float dx, float dy, float scaleFactor, float angleDelta);

  void Update(float dt);
  void Apply();

  float parentX = 0.0f;
  float parentY = 0.0f;
  uint32_t parentColour = kWhite;
  float targetX = 0.0f;
  float targetY = 0.0f;
  float startX = 0.0f;
  float startY = 0.0f;
  float targetScale = 1.0f;
  float startScale = 1.0f;
  float targetAngle = 0.0f;  // radians
  float startAngle = 0.0f;
  uint32_t targetColour = kWhite;
  uint32_t startColour = kWhite;
  float pivotX = 0.5f;  // fractions of the sprite's size
  float pivotY = 0.5f;
  float t = 1.0f;       // last tween position
  uint8_t dirty = 0;
  uint8_t opaque = 0;   // the colour last applied has a non-zero alpha
};
