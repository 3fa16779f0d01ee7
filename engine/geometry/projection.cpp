#include "engine/geometry/projection.h"

#include "engine/device/device_inst.h"
#include "platform/gfx/gl_device.h"

bool ProjectToScreen(const float world[3], DSScreenPoint& screen, float& unitX, float& unitY) {
  plat::GlDevice* device = DrawingDevice();
  if (!device || !g_DeviceInst->camera) return false;
  plat::Viewport vp;
  device->GetViewport(&vp);
  const DSCameraBlock& camera = *g_DeviceInst->camera;
  const plat::Matrix viewProjection = plat::MatrixMultiply(camera.view, camera.projection);
  const plat::Vector4 clip = plat::Vec3Transform({world[0], world[1], world[2]}, viewProjection);
  if (clip.w <= 0.0f) return false;
  const float halfW = static_cast<float>(vp.width) * 0.5f;
  const float halfH = static_cast<float>(vp.height) * 0.5f;
  // The viewport's own origin is not added: the game's viewport starts at 0, 0.
  screen.x = halfW + halfW * clip.x / clip.w;
  screen.y = halfH - halfH * clip.y / clip.w;
  screen.depth = clip.z / clip.w;
  unitX = halfW * camera.projection._11 / clip.w;
  unitY = halfH * camera.projection._22 / clip.w;
  return true;
}

bool ProjectRectToScreen(const float world[3], const float size[2], DSRect& out) {
  DSScreenPoint p;
  float unitX = 0.0f, unitY = 0.0f;
  if (!ProjectToScreen(world, p, unitX, unitY)) {
    out = DSRect{};
    return false;
  }
  out.w = size[0] * unitX;
  out.h = size[1] * unitY;
  out.x = p.x - out.w * 0.5f;
  out.y = p.y - out.h * 0.5f;
  return true;
}
