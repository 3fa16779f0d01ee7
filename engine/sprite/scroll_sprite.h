#pragma once
// CDS_ScrollSprite: a tiled background that drifts right and up by one tile every 7 seconds.
#include "engine/geometry/tween_timer.h"
#include "engine/render/render_state.h"
#include "engine/sprite/sprite.h"

class CDS_ScrollSprite : public CDS_Sprite {
 public:
  // The tile repeats w / 212 times across and h / 228 times down the rectangle.
  void Init(const DSTextureHandle& tile, float x, float y, float w, float h);
  // Texture coordinates for where the drift stands now.
  void Scroll();
  // Scrolls and draws with the tile repeating; leaves sampler 0 clamped.
  void Draw(DSRenderState& rs);
  // Shown in an opaque colour with an opaque tile: it hides whatever lies under its rectangle.
  bool Opaque() const;

  STTweenTimer timer;
};
