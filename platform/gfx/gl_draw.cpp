// Drawing from memory on the GL device: the vertex format, viewport and transforms, and the
// user-pointer primitives (after the shortcuts of draw_shortcuts.cpp had their say).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/draw_shortcuts.h"
#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"

namespace plat {
namespace {

GLenum GlPrimitive(uint32_t type) {
  switch (type) {
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLE_STRIP;
  }
}

// Pre-transformed vertices as (x, y, z, 1) / rhw, which keeps texturing perspective-correct.
std::vector<float> Homogeneous(const uint8_t* v, uint32_t count, uint32_t stride) {
  std::vector<float> out(size_t(count) * 4);
  for (uint32_t i = 0; i < count; ++i) {
    float p[4];
    std::memcpy(p, v + size_t(i) * stride, sizeof p);
    const float w = p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
    out[i * 4 + 0] = p[0] * w;
    out[i * 4 + 1] = p[1] * w;
    out[i * 4 + 2] = p[2] * w;
    out[i * 4 + 3] = w;
  }
  return out;
}

}  // namespace

HRESULT GlDevice::SetViewport(const Viewport& vp) {
  if (vp.width == 0 || vp.height == 0 || vp.x + vp.width > TargetWidth() || vp.y + vp.height > TargetHeight())
    return D3DERR_INVALIDCALL;
  viewport_ = vp;
  MakeCurrent();
  ApplyViewport();
  return D3D_OK;
}

HRESULT GlDevice::GetViewport(Viewport* vp) const {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = viewport_;
  return D3D_OK;
}

HRESULT GlDevice::SetTransform(uint32_t type, const Matrix& m) {
  switch (type) {
    case D3DTS_VIEW: view_ = m; return D3D_OK;
    case D3DTS_PROJECTION: projection_ = m; return D3D_OK;
    default: break;
  }
  if (type < D3DTS_WORLD || type >= D3DTS_WORLDMATRIX(kWorldMatrixCount)) return D3DERR_INVALIDCALL;
  const uint32_t i = type - D3DTS_WORLD;
  worlds_[i] = m;
  worldsUsed_ = std::max(worldsUsed_, i + 1);
  return D3D_OK;
}

HRESULT GlDevice::GetTransform(uint32_t type, Matrix* m) const {
  if (!m) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTS_VIEW: *m = view_; return D3D_OK;
    case D3DTS_PROJECTION: *m = projection_; return D3D_OK;
    default: break;
  }
  if (type < D3DTS_WORLD || type >= D3DTS_WORLDMATRIX(kWorldMatrixCount)) return D3DERR_INVALIDCALL;
  *m = worlds_[type - D3DTS_WORLD];
  return D3D_OK;
}

HRESULT GlDevice::SetFVF(uint32_t fvf) {
  fvf_ = fvf;
  return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
  const bool screen = (fvf_ & D3DFVF_XYZRHW) != 0;
  if (!vertices || primitiveCount == 0 || (!screen && !(fvf_ & D3DFVF_XYZ))) return D3DERR_INVALIDCALL;
  const DrawCall call = DescribeDraw(fvf_, type, primitiveCount, vertices, stride);
  DrawPlan plan;
  if (TryShortcut(*this, call, &plan) != Shortcut::None) return D3D_OK;
  ApplyStatesForDraw(screen, plan);
  if (plan.unblended) {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
  }
  const uint8_t* base = call.base;
  std::vector<float> positions;
  glEnableClientState(GL_VERTEX_ARRAY);
  if (screen) {
    positions = Homogeneous(base, call.count, stride);
    glVertexPointer(4, GL_FLOAT, 0, positions.data());
  } else {
    if (fvf_ & D3DFVF_NORMAL) {
      ApplyLighting(true, (fvf_ & D3DFVF_DIFFUSE) != 0);
    } else {
      glDisable(GL_LIGHTING);
    }
    glVertexPointer(3, GL_FLOAT, GLsizei(stride), base);
    if (fvf_ & D3DFVF_NORMAL) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, GLsizei(stride), base + call.normalOffset);
    }
  }
  if (fvf_ & D3DFVF_DIFFUSE) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), base + call.colourOffset);
  } else {
    glColor4f(1, 1, 1, 1);  // no vertex colour: white, as the fixed-function default
  }
  if (fvf_ & D3DFVF_TEX1) {
    for (uint32_t unit = 0; unit < caps_.maxSimultaneousTextures; ++unit) {
      glClientActiveTexture(GL_TEXTURE0 + unit);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), base + call.uvOffset);
    }
  }
  const HRESULT hr = Rasterise(GlPrimitive(type), GLsizei(call.count), nullptr);
  if (plan.unblended) {
    ApplyRenderState(D3DRS_ALPHABLENDENABLE);
    ApplyRenderState(D3DRS_ALPHATESTENABLE);
  }
  return hr;
}

}  // namespace plat
