#include "engine/sprite/scroll_sprite.h"

#include "engine/geometry/colour.h"
#include "platform/gfx/d3d_types.h"
#include "platform/gfx/texture.h"

namespace {

constexpr float kTileW = 212.0f;
constexpr float kTileH = 228.0f;
constexpr uint32_t kCycleMs = 7000;

}  // namespace

void CDS_ScrollSprite::Init(const DSTextureHandle& tile, float x, float y, float w, float h) {
  Clear();
  SetTexture(tile);
  SetQuad(DSRect{x, y, w, h});
  src.w = w / kTileW;
  src.h = h / kTileH;
  SetUVs(0, 0, src.w, src.h);
  SetColour(kWhite);
  visible = 1;
  timer.Start(kCycleMs);
}

void CDS_ScrollSprite::Scroll() {
  const float p = timer.GetLoopProgress();
  SetUVs(-p, p, src.w - p, p + src.h);
}

void CDS_ScrollSprite::Draw(DSRenderState& rs) {
  Scroll();
  rs.SetSampler0Address(plat::D3DTADDRESS_WRAP);
  CDS_Sprite::Draw();
  rs.SetSampler0Address(plat::D3DTADDRESS_CLAMP);
}

bool CDS_ScrollSprite::Opaque() const {
  for (const DSVertexTL& v : vtx)
    if (v.colour >> 24 != 0xFF) return false;
  return visible && texture && texture->texture && texture->texture->Opaque();
}
