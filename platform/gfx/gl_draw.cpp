// Drawing from memory on the GL device: the vertex format, viewport and transforms, and the
// user-pointer primitives.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/texture.h"

namespace plat {
namespace {

GLenum GlPrimitive(uint32_t type) {
  switch (type) {
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLE_STRIP;
  }
}

uint32_t VertexCount(uint32_t type, uint32_t primitives) {
  return type == D3DPT_TRIANGLELIST ? primitives * 3 : primitives + 2;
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

bool SelectsDiffuse(uint32_t op, uint32_t arg1, uint32_t arg2) {
  return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_DIFFUSE) || (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_DIFFUSE);
}

bool AlphaTestPasses(uint32_t func, uint32_t alpha, uint32_t ref) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return alpha < ref;
    case D3DCMP_EQUAL: return alpha == ref;
    case D3DCMP_LESSEQUAL: return alpha <= ref;
    case D3DCMP_GREATER: return alpha > ref;
    case D3DCMP_NOTEQUAL: return alpha != ref;
    case D3DCMP_GREATEREQUAL: return alpha >= ref;
    default: return true;
  }
}

// Blending that writes an opaque source colour unchanged (the normal blend among them).
bool BlendKeepsOpaqueSource(const std::array<uint32_t, kRenderStateCount>& rs) {
  return (rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA || rs[D3DRS_SRCBLEND] == D3DBLEND_ONE) &&
         (rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA || rs[D3DRS_DESTBLEND] == D3DBLEND_ZERO) &&
         (rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD || rs[D3DRS_BLENDOP] == 0);
}

// The alpha of one stage argument, where it is the same for every fragment of the draw.
DrawAlpha ArgAlpha(uint32_t arg, DrawAlpha texture, DrawAlpha diffuse) {
  if (arg & ~D3DTA_SELECTMASK) return DrawAlpha::Varies;  // complemented or replicated
  switch (arg) {
    case D3DTA_TEXTURE: return texture;
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT: return diffuse;  // the diffuse colour at stage 0
    default: return DrawAlpha::Varies;
  }
}

// Every vertex's colour white (vertices without a colour are white).
bool WhiteVertices(bool hasColour, const uint8_t* base, uint32_t count, uint32_t stride, size_t colourOffset) {
  for (uint32_t i = 0; hasColour && i < count; ++i) {
    uint32_t c;
    std::memcpy(&c, base + size_t(i) * stride + colourOffset, 4);
    if (c != 0xFFFFFFFFu) return false;
  }
  return true;
}

DrawAlpha Product(DrawAlpha a, DrawAlpha b) {
  if (a == DrawAlpha::Transparent || b == DrawAlpha::Transparent) return DrawAlpha::Transparent;
  return a == DrawAlpha::Opaque && b == DrawAlpha::Opaque ? DrawAlpha::Opaque : DrawAlpha::Varies;
}

// The texels one axis of a draw can sample, from its coordinates' range in texels: the
// texels whose centres lie inside when point-sampled, else each with its neighbours. False
// when the border colour can be sampled.
bool SampledTexels(double lo, double hi, uint32_t size, uint32_t address, bool point, uint32_t* first,
                   uint32_t* last) {
  double a = point ? std::floor(lo - 0.5) + 1 : std::floor(lo - 0.5);
  double b = point ? std::ceil(hi - 0.5) - 1 : std::floor(hi - 0.5) + 1;
  b = std::max(a, b);
  const double end = double(size) - 1;
  if (a < 0 || b > end) {
    if (address == D3DTADDRESS_BORDER) return false;
    if (address == D3DTADDRESS_CLAMP) {
      a = std::clamp(a, 0.0, end);
      b = std::clamp(b, 0.0, end);
    } else {  // wrapped or mirrored: anywhere
      a = 0;
      b = end;
    }
  }
  *first = uint32_t(a);
  *last = uint32_t(b);
  return true;
}

DrawAlpha VertexAlpha(uint32_t fvf, const uint8_t* base, uint32_t count, uint32_t stride, size_t colourOffset) {
  if (!(fvf & D3DFVF_DIFFUSE)) return DrawAlpha::Opaque;  // white
  uint32_t lowest = 0xFF, highest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t c;
    std::memcpy(&c, base + size_t(i) * stride + colourOffset, 4);
    lowest = std::min(lowest, c >> 24);
    highest = std::max(highest, c >> 24);
  }
  if (lowest == 0xFF) return DrawAlpha::Opaque;
  return highest == 0 ? DrawAlpha::Transparent : DrawAlpha::Varies;
}

}  // namespace

// Every texel of stage 0's texture that the draw can sample is opaque.
bool GlDevice::SamplesOpaqueTexels(const Texture& t, const uint8_t* base, uint32_t count, uint32_t stride,
                                   size_t uvOffset, bool pointSampled) const {
  const auto& sm = samplerStates_[0];
  // Smaller levels of the chain are judged whole.
  if (!pointSampled && t.LevelCount() > 1 && sm[D3DSAMP_MIPFILTER] != D3DTEXF_NONE) return t.Opaque();
  float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
  for (uint32_t i = 0; i < count; ++i) {
    float uv[2];
    std::memcpy(uv, base + size_t(i) * stride + uvOffset, sizeof uv);
    u0 = std::min(u0, uv[0]);
    u1 = std::max(u1, uv[0]);
    v0 = std::min(v0, uv[1]);
    v1 = std::max(v1, uv[1]);
  }
  const uint32_t w = t.LevelWidth(0), h = t.LevelHeight(0);
  uint32_t x0, x1, y0, y1;
  return SampledTexels(double(u0) * w, double(u1) * w, w, sm[D3DSAMP_ADDRESSU], pointSampled, &x0, &x1) &&
         SampledTexels(double(v0) * h, double(v1) * h, h, sm[D3DSAMP_ADDRESSV], pointSampled, &y0, &y1) &&
         t.OpaqueIn(x0, y0, x1, y1);
}

DrawAlpha GlDevice::ScreenDrawAlpha(const uint8_t* base, uint32_t count, uint32_t stride, size_t colourOffset,
                                    size_t uvOffset, bool pointSampled) const {
  if (caps_.maxSimultaneousTextures > 1 && stageStates_[1][D3DTSS_COLOROP] != D3DTOP_DISABLE) return DrawAlpha::Varies;
  const DrawAlpha diffuse = VertexAlpha(fvf_, base, count, stride, colourOffset);
  const auto& st = stageStates_[0];
  if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) return diffuse;
  // No texture samples white.
  const Texture* t = textures_[0];
  const bool opaqueTexture = !t || !t->GlName() ||
                             ((fvf_ & D3DFVF_TEX1) &&
                              SamplesOpaqueTexels(*t, base, count, stride, uvOffset, pointSampled));
  const DrawAlpha texture = opaqueTexture ? DrawAlpha::Opaque : DrawAlpha::Varies;
  const DrawAlpha arg1 = ArgAlpha(st[D3DTSS_ALPHAARG1], texture, diffuse);
  const DrawAlpha arg2 = ArgAlpha(st[D3DTSS_ALPHAARG2], texture, diffuse);
  switch (st[D3DTSS_ALPHAOP]) {
    case D3DTOP_SELECTARG1: return arg1;
    case D3DTOP_SELECTARG2: return arg2;
    case D3DTOP_MODULATE: return Product(arg1, arg2);
    default: return DrawAlpha::Varies;
  }
}

namespace {

// The corners of a strip of two triangles from memory.
struct ScreenQuad {
  float x[4], y[4], rhw[4], u[4], v[4];
};

ScreenQuad ReadQuad(const uint8_t* base, uint32_t stride, size_t uvOffset) {
  ScreenQuad q;
  for (uint32_t i = 0; i < 4; ++i) {
    float p[4], uv[2];
    std::memcpy(p, base + size_t(i) * stride, sizeof p);
    std::memcpy(uv, base + size_t(i) * stride + uvOffset, sizeof uv);
    q.x[i] = p[0];
    q.y[i] = p[1];
    q.rhw[i] = p[3];
    q.u[i] = uv[0];
    q.v[i] = uv[1];
  }
  return q;
}

// One axis of a screen rectangle: the texel coordinate (texels from the texture's edge) at two
// positions a and b. Pixel centres (whole positions) fall on texel centres one texel apart.
bool TexelCentresOnPixels(double a, double b, double sa, double sb) {
  const double scale = (sb - sa) / (b - a);
  if (scale != 1.0 && scale != -1.0) return false;
  const double offset = sa - scale * a - 0.5;  // texel index at position 0
  return offset == std::floor(offset);
}

}  // namespace

// Bilinear filtering at a texel's centre gives that texel, as point sampling does, at a far
// lower cost on a software renderer: the sprites drawn at their natural size.
bool GlDevice::TexelsOnPixels(uint32_t type, uint32_t count, const uint8_t* base, uint32_t stride,
                              size_t uvOffset) const {
  const Texture* t = textures_[0];
  if (type != D3DPT_TRIANGLESTRIP || count != 4 || !(fvf_ & D3DFVF_TEX1) || !t || !t->GlName() ||
      stageStates_[0][D3DTSS_COLOROP] == D3DTOP_DISABLE)
    return false;
  const ScreenQuad q = ReadQuad(base, stride, uvOffset);
  const auto &x = q.x, &y = q.y, &u = q.u, &v = q.v, &rhw = q.rhw;
  // An upright rectangle, u along x and v along y alone, and no perspective at all (the
  // divisions by w leave coordinates exactly as they are only at w = 1).
  int right = -1, below = -1;
  for (uint32_t i = 0; i < 4; ++i) {
    if (rhw[i] != 1.0f) return false;
    if (y[i] == y[0] && x[i] != x[0]) right = int(i);
    if (x[i] == x[0] && y[i] != y[0]) below = int(i);
  }
  if (right < 0 || below < 0) return false;
  for (uint32_t i = 0; i < 4; ++i) {
    if ((x[i] != x[0] && x[i] != x[right]) || (y[i] != y[0] && y[i] != y[below])) return false;
    if ((x[i] == x[0]) != (u[i] == u[0]) || (y[i] == y[0]) != (v[i] == v[0])) return false;
  }
  const double w = t->LevelWidth(0), h = t->LevelHeight(0);
  return TexelCentresOnPixels(x[0], x[right], u[0] * w, u[right] * w) &&
         TexelCentresOnPixels(y[0], y[below], v[0] * h, v[below] * h);
}

// A large opaque picture at its natural size, its colours as they are, on the back buffer:
// a copy of its texels does what the draw would, at the cost of a copy of memory. Small ones
// are drawn, since a copy waits for every draw before it to finish.
bool GlDevice::CopyTexels(const uint8_t* base, uint32_t stride, size_t colourOffset, size_t uvOffset) {
  const auto& rs = renderStates_;
  const auto& st = stageStates_[0];
  if (target_ || rs[D3DRS_SCISSORTESTENABLE] || !solidFill_.Usable()) return false;
  if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && HasDepthStencil() &&
      (rs[D3DRS_ZWRITEENABLE] || rs[D3DRS_ZFUNC] != D3DCMP_ALWAYS))
    return false;
  // The texel's colour unchanged: the texture alone, or times white.
  const bool texelColour =
      (st[D3DTSS_COLOROP] == D3DTOP_SELECTARG1 && st[D3DTSS_COLORARG1] == D3DTA_TEXTURE) ||
      (WhiteVertices(fvf_ & D3DFVF_DIFFUSE, base, 4, stride, colourOffset) &&
       TexelTimesWhite(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]));
  if (!texelColour) return false;
  const ScreenQuad q = ReadQuad(base, stride, uvOffset);
  const auto &x = q.x, &y = q.y, &u = q.u, &v = q.v;
  // The pixels whose centres lie inside (no edge on a centre, so no tie to break), within the
  // viewport, and the texel under the first: one texel a pixel, not mirrored.
  const float left = std::min({x[0], x[1], x[2], x[3]}), right = std::max({x[0], x[1], x[2], x[3]});
  const float top = std::min({y[0], y[1], y[2], y[3]}), bottom = std::max({y[0], y[1], y[2], y[3]});
  if (left == std::floor(left) || right == std::floor(right) || top == std::floor(top) || bottom == std::floor(bottom))
    return false;
  Texture* t = textures_[0];
  const int tw = int(t->LevelWidth(0)), th = int(t->LevelHeight(0));
  const int i = left == x[0] ? 0 : left == x[1] ? 1 : left == x[2] ? 2 : 3;
  const int j = top == y[0] ? 0 : top == y[1] ? 1 : top == y[2] ? 2 : 3;
  const double du = double(u[i]) * tw - left - 0.5, dv = double(v[j]) * th - top - 0.5;
  // Not mirrored: u grows with x and v with y (one texel a pixel is known already).
  for (int k = 0; k < 4; ++k)
    if ((x[k] != left && u[k] < u[i]) || (y[k] != top && v[k] < v[j])) return false;
  const auto& vp = viewport_;
  const int x0 = std::max(int(std::ceil(left)), int(vp.x));
  const int x1 = std::min(int(std::floor(right)), int(vp.x + vp.width) - 1);
  const int y0 = std::max(int(std::ceil(top)), int(vp.y));
  const int y1 = std::min(int(std::floor(bottom)), int(vp.y + vp.height) - 1);
  if (x1 < x0 || y1 < y0 || (x1 - x0 + 1) * (y1 - y0 + 1) * 4 < width_ * height_) return false;
  const int sx = x0 + int(du), sy = y0 + int(dv);
  if (sx < 0 || sy < 0 || sx + (x1 - x0) >= tw || sy + (y1 - y0) >= th) return false;
  const unsigned source = t->ReadFramebuffer();
  if (!source) return false;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The texture's rows run top-down, the window's the other way in GL's terms: the copy that
  // turns neither over in memory (see SolidFill).
  if (!BackBufferPixelsSkipped())
    glBlitFramebuffer(sx, sy, sx + (x1 - x0) + 1, sy + (y1 - y0) + 1, x0, height_ - y0, x1 + 1, height_ - y1 - 1,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ApplyViewport();
  return true;
}

// A software renderer shades every pixel of a full-screen quad, a clear it does by the tile.
// The quad qualifies only when every step between its colour and the pixel leaves the colour
// as it is: the diffuse colour alone, opaque or unblended, no depth or alpha test that could
// drop a pixel, no depth written, no culling, and every pixel centre of the viewport strictly
// inside it (whole coordinates are pixel centres, so no centre lies on an edge).
bool GlDevice::SolidViewportFill(uint32_t type, uint32_t count, const uint8_t* base, uint32_t stride,
                                 size_t colourOffset, uint32_t* colour) const {
  if (type != D3DPT_TRIANGLESTRIP || count != 4 || !(fvf_ & D3DFVF_DIFFUSE)) return false;
  const auto& rs = renderStates_;
  const auto& st0 = stageStates_[0];
  if (!SelectsDiffuse(st0[D3DTSS_COLOROP], st0[D3DTSS_COLORARG1], st0[D3DTSS_COLORARG2]) ||
      !SelectsDiffuse(st0[D3DTSS_ALPHAOP], st0[D3DTSS_ALPHAARG1], st0[D3DTSS_ALPHAARG2]) ||
      (caps_.maxSimultaneousTextures > 1 && stageStates_[1][D3DTSS_COLOROP] != D3DTOP_DISABLE))
    return false;
  if (rs[D3DRS_CULLMODE] != D3DCULL_NONE || rs[D3DRS_SCISSORTESTENABLE] != 0) return false;
  if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && HasDepthStencil() &&
      (rs[D3DRS_ZWRITEENABLE] != 0 || rs[D3DRS_ZFUNC] != D3DCMP_ALWAYS))
    return false;

  float x[4], y[4];
  uint32_t c[4];
  for (uint32_t i = 0; i < 4; ++i) {
    float p[4];
    std::memcpy(p, base + size_t(i) * stride, sizeof p);
    std::memcpy(&c[i], base + size_t(i) * stride + colourOffset, 4);
    if (!(p[3] > 0.0f) || !(p[2] >= 0.0f && p[2] <= 1.0f) || c[i] != c[0]) return false;
    x[i] = p[0];
    y[i] = p[1];
  }
  const uint32_t alpha = c[0] >> 24;
  if (rs[D3DRS_ALPHATESTENABLE] && !AlphaTestPasses(rs[D3DRS_ALPHAFUNC], alpha, rs[D3DRS_ALPHAREF] & 0xFF))
    return false;
  if (rs[D3DRS_ALPHABLENDENABLE] && !(alpha == 0xFF && BlendKeepsOpaqueSource(rs))) return false;
  // The strip's corners: 0 and 3 opposite, 1 and 2 opposite, sides along the axes.
  const bool rowsFirst = x[0] == x[2] && x[1] == x[3] && y[0] == y[1] && y[2] == y[3];
  const bool columnsFirst = x[0] == x[1] && x[2] == x[3] && y[0] == y[2] && y[1] == y[3];
  if (!rowsFirst && !columnsFirst) return false;
  const float left = std::min(x[0], x[3]), right = std::max(x[0], x[3]);
  const float top = std::min(y[0], y[3]), bottom = std::max(y[0], y[3]);
  const auto& vp = viewport_;
  if (!(left < float(vp.x) && right > float(vp.x + vp.width - 1) && top < float(vp.y) &&
        bottom > float(vp.y + vp.height - 1)))
    return false;
  *colour = c[0];
  return true;
}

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
  const uint32_t count = VertexCount(type, primitiveCount);
  const auto* base = static_cast<const uint8_t*>(vertices);
  size_t offset = screen ? 16 : 12;
  const size_t normalOffset = offset;
  if (fvf_ & D3DFVF_NORMAL) offset += 12;
  const size_t colourOffset = offset;
  if (fvf_ & D3DFVF_DIFFUSE) offset += 4;
  if (fvf_ & D3DFVF_SPECULAR) offset += 4;
  const size_t uvOffset = offset;

  uint32_t fill = 0;
  if (screen && SolidViewportFill(type, count, base, stride, colourOffset, &fill))
    return Clear(0, nullptr, D3DCLEAR_TARGET, fill, 1.0f, 0);
  // A software renderer blends and tests every pixel it is given: a screen draw of one alpha
  // for every fragment needs neither when they cannot change what it writes, and is left out
  // when it can write nothing.
  const bool pointSampled = screen && TexelsOnPixels(type, count, base, stride, uvOffset);
  const DrawAlpha alpha =
      screen ? ScreenDrawAlpha(base, count, stride, colourOffset, uvOffset, pointSampled) : DrawAlpha::Varies;
  const auto& rs = renderStates_;
  const bool testPasses = alpha == DrawAlpha::Varies || !rs[D3DRS_ALPHATESTENABLE] ||
                          AlphaTestPasses(rs[D3DRS_ALPHAFUNC], alpha == DrawAlpha::Opaque ? 0xFF : 0,
                                          rs[D3DRS_ALPHAREF] & 0xFF);
  const bool writesDepth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && rs[D3DRS_ZWRITEENABLE] && HasDepthStencil();
  const bool blendsAway = alpha == DrawAlpha::Transparent && rs[D3DRS_ALPHABLENDENABLE] &&
                          rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA &&
                          (rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD || rs[D3DRS_BLENDOP] == 0) && !writesDepth;
  if (!testPasses || blendsAway) return D3D_OK;
  const bool plain = alpha == DrawAlpha::Opaque && (!rs[D3DRS_ALPHABLENDENABLE] || BlendKeepsOpaqueSource(rs));
  if (plain && pointSampled) {
    MakeCurrent();
    if (CopyTexels(base, stride, colourOffset, uvOffset)) return D3D_OK;
  }
  const bool white = screen && WhiteVertices(fvf_ & D3DFVF_DIFFUSE, base, count, stride, colourOffset);
  ApplyStatesForDraw(screen, pointSampled, white);
  if (plain) {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
  }
  std::vector<float> positions;
  glEnableClientState(GL_VERTEX_ARRAY);
  if (screen) {
    positions = Homogeneous(base, count, stride);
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
      glNormalPointer(GL_FLOAT, GLsizei(stride), base + normalOffset);
    }
  }
  if (fvf_ & D3DFVF_DIFFUSE) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), base + colourOffset);
  } else {
    glColor4f(1, 1, 1, 1);  // no vertex colour: white, as the fixed-function default
  }
  const uint32_t units = caps_.maxSimultaneousTextures;
  if (fvf_ & D3DFVF_TEX1) {
    for (uint32_t unit = 0; unit < units; ++unit) {
      glClientActiveTexture(GL_TEXTURE0 + unit);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), base + uvOffset);
    }
  }
  if (!BackBufferPixelsSkipped()) glDrawArrays(GlPrimitive(type), 0, GLsizei(count));
  UnbindClientArrays(units);
  if (plain) {
    ApplyRenderState(D3DRS_ALPHABLENDENABLE);
    ApplyRenderState(D3DRS_ALPHATESTENABLE);
  }
  return glGetError() == GL_NO_ERROR ? D3D_OK : E_FAIL;
}

}  // namespace plat
