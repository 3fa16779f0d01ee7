#include "engine/device/device_inst.h"
#include "engine/sprite/sprite.h"
#include "platform/gfx/gl_device.h"

// Stage 0 is set straight on the device, not through the render-state cache: blending, alpha
// test and sampling are whatever the caller's 2D set-up left.
void CDS_Sprite::Draw() const {
  if (!visible) return;
  plat::GlDevice* device = DrawingDevice();
  if (!device) return;
  plat::Texture* t = texture ? texture->texture.get() : nullptr;
  const uint32_t op = texture ? plat::D3DTOP_MODULATE : plat::D3DTOP_SELECTARG2;
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, op);
  device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, op);
  device->SetTexture(0, t);
  device->SetFVF(kFvfSpriteVertex);
  device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, vtx, sizeof(DSVertexTL));
}
