/*
 * Composes a curtain's flat picture. RenderCurtain clamps rank and designs to table rows, then
 * lays out the cloth, title and mark sprites and the name from the shared tables. It then points
 * the device at the target, draws those parts in that order into an 860 x 430 viewport cleared
 * first, and copies the result to system memory. The previous render target and viewport are put
 * back whether or not the target could be bound.
 */
#include "game/curtain/render_curtain.h"

#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/render/render_state.h"
#include "platform/gfx/gl_device.h"

namespace {

constexpr int32_t kCurtainW = 860, kCurtainH = 430;
constexpr uint32_t kCurtainClear = 0xFF0000FF;
constexpr float kTitleDrop = 8.0f;
constexpr float kTitleSquash = 0.95f;

// At (x, y) with the picture at its natural size; a missing picture gives a sprite of size 0,
// which draws nothing.
void PlaceNatural(CDS_Sprite& sprite, float x, float y, const DSTextureHandle& picture) {
  sprite.SetRect(x, y, 0, 0, kWhite);
  sprite.SetTexture(picture);
  float w, h;
  if (!sprite.GetTextureSize(w, h)) return;
  // Source and destination both take the texture's full size, so the picture is drawn one texel
  // per pixel.
  sprite.src = DSRect{0, 0, w, h};
  sprite.SetUV(sprite.src);
  sprite.dest.w = w;
  sprite.dest.h = h;
  sprite.SetQuad(sprite.dest);
}

void ComposeInTarget(CNorenParts& parts, DSRenderState& state) {
  state.Set2D();
  state.device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
  state.alphaTest = 0;
  state.SetViewportUnclamped(DSRect4{0, 0, kCurtainW, kCurtainH});
  state.device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, kCurtainClear, 1.0f, 0);
  // Inside a scene already (a draw pass composing), the caller's scene is left to the caller.
  const bool began = state.device->BeginScene() >= 0;
  parts.cloth.Draw();
  parts.title.Draw();
  parts.mark.Draw();
  DrawSprites(parts.nameDisplay.cells);
  if (began) state.device->EndScene();
}

}  // namespace

int32_t ClampNorenChoice(int32_t value) {
  // The unsigned cast folds negatives into the large values: -1 becomes 4294967295 and so row 9.
  // Likewise 12 gives 9, while 3 stays 3.
  return static_cast<uint32_t>(value) < static_cast<uint32_t>(kNorenChoices) ? value : kNorenChoices - 1;
}

bool RenderCurtain(CNorenParts& parts, const DSTextureHandle& target, std::u16string_view name, int32_t rank,
                   int32_t designA, int32_t designB) {
  if (!target || !target->texture) return false;
  DSRenderState state;
  if (!state.Begin(g_DeviceInst)) return false;
  const int32_t r = ClampNorenChoice(rank), a = ClampNorenChoice(designA), b = ClampNorenChoice(designB);

  // Design B, the cloth, decides the colour of both the name and the title.
  const uint32_t colour = g_NorenBaseTable[b].textColour;
  parts.nameDisplay.SetColour(colour);
  parts.nameDisplay.SetText(name, kNameGlyphCount);

  PlaceNatural(parts.cloth, 0, 0, parts.cloths[b]);
  const STNorenPlacedRow& title = g_NorenTitleTable[r];
  PlaceNatural(parts.title, static_cast<float>(title.x), static_cast<float>(title.y), parts.titles[r]);
  // The title is nudged 8 down and squashed to 95 % height: a 100-high title at y 234 is drawn 95
  // high from 242. The quad must be rebuilt because PlaceNatural already built it from the old
  // dest.
  parts.title.dest.y += kTitleDrop;
  parts.title.dest.h *= kTitleSquash;
  parts.title.SetQuad(parts.title.dest);
  parts.title.SetColour(colour);
  const STNorenPlacedRow& mark = g_NorenMarkTable[a];
  PlaceNatural(parts.mark, static_cast<float>(mark.x), static_cast<float>(mark.y), parts.marks[a]);

  // The back buffer has no target object: null is remembered and brings the back buffer back.
  plat::GlDevice* device = state.device;
  plat::Texture* previous = device->GetRenderTarget();
  plat::Viewport viewport{};
  device->GetViewport(&viewport);
  // When the target cannot be bound, nothing is composed, but the device is still restored below
  // and the call still returns true.
  if (target->SetAsRenderTarget()) {
    ComposeInTarget(parts, state);
    target->CopyToSystemMemory();
  }
  device->SetRenderTarget(0, previous);
  device->SetViewport(viewport);
  return true;
}
