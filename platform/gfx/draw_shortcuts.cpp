#include "platform/gfx/draw_shortcuts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/texture.h"

namespace plat {
namespace {

// The alpha that every fragment of a draw takes, where the states, the vertices and the
// texture tell it without drawing.
enum class DrawAlpha { Varies, Opaque, Transparent };

uint32_t VertexCount(uint32_t type, uint32_t primitives) {
  return type == D3DPT_TRIANGLELIST ? primitives * 3 : primitives + 2;
}

bool SelectsDiffuse(uint32_t op, uint32_t arg1, uint32_t arg2) {
  return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_DIFFUSE) || (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_DIFFUSE);
}

// A stage-0 argument that is the vertex colour.
bool WhiteArg(uint32_t arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }

// A stage-0 operation that, on white vertices, gives the texel unchanged.
bool TexelTimesWhite(uint32_t op, uint32_t arg1, uint32_t arg2) {
  return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) ||
         (op == D3DTOP_MODULATE &&
          ((arg1 == D3DTA_TEXTURE && WhiteArg(arg2)) || (arg2 == D3DTA_TEXTURE && WhiteArg(arg1))));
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
bool WhiteVertices(const DrawCall& c, uint32_t count) {
  for (uint32_t i = 0; (c.fvf & D3DFVF_DIFFUSE) && i < count; ++i) {
    uint32_t colour;
    std::memcpy(&colour, c.base + size_t(i) * c.stride + c.colourOffset, 4);
    if (colour != 0xFFFFFFFFu) return false;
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

DrawAlpha VertexAlpha(const DrawCall& c) {
  if (!(c.fvf & D3DFVF_DIFFUSE)) return DrawAlpha::Opaque;  // white
  uint32_t lowest = 0xFF, highest = 0;
  for (uint32_t i = 0; i < c.count; ++i) {
    uint32_t colour;
    std::memcpy(&colour, c.base + size_t(i) * c.stride + c.colourOffset, 4);
    lowest = std::min(lowest, colour >> 24);
    highest = std::max(highest, colour >> 24);
  }
  if (lowest == 0xFF) return DrawAlpha::Opaque;
  return highest == 0 ? DrawAlpha::Transparent : DrawAlpha::Varies;
}

// The corners of a strip of two triangles from memory.
struct ScreenQuad {
  float x[4], y[4], rhw[4], u[4], v[4];
};

ScreenQuad ReadQuad(const DrawCall& c) {
  ScreenQuad q;
  for (uint32_t i = 0; i < 4; ++i) {
    float p[4], uv[2];
    std::memcpy(p, c.base + size_t(i) * c.stride, sizeof p);
    std::memcpy(uv, c.base + size_t(i) * c.stride + c.uvOffset, sizeof uv);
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

// The decisions for one draw, reading the device's states.
class DrawShortcuts {
 public:
  DrawShortcuts(GlDevice& device, const DrawCall& call) : d_(device), c_(call) {}
  Shortcut Try(DrawPlan* plan);

 private:
  bool SolidViewportFill(uint32_t* colour) const;
  DrawAlpha ScreenDrawAlpha(bool pointSampled) const;
  bool SamplesOpaqueTexels(const Texture& t, bool pointSampled) const;
  bool TexelsOnPixels() const;
  bool CopyTexels();

  GlDevice& d_;
  const DrawCall& c_;
};

// A software renderer blends and tests every pixel it is given: a screen draw of one alpha
// for every fragment needs neither when they cannot change what it writes, and is left out
// when it can write nothing.
Shortcut DrawShortcuts::Try(DrawPlan* plan) {
  *plan = DrawPlan{};
  if (!d_.drawShortcuts_ || !c_.screen) return Shortcut::None;
  uint32_t fill = 0;
  if (SolidViewportFill(&fill)) {
    d_.Clear(0, nullptr, D3DCLEAR_TARGET, fill, 1.0f, 0);
    return Shortcut::Clear;
  }
  const bool pointSampled = TexelsOnPixels();
  const DrawAlpha alpha = ScreenDrawAlpha(pointSampled);
  const auto& rs = d_.renderStates_;
  const bool testPasses = alpha == DrawAlpha::Varies || !rs[D3DRS_ALPHATESTENABLE] ||
                          AlphaTestPasses(rs[D3DRS_ALPHAFUNC], alpha == DrawAlpha::Opaque ? 0xFF : 0,
                                          rs[D3DRS_ALPHAREF] & 0xFF);
  const bool writesDepth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && rs[D3DRS_ZWRITEENABLE] && d_.HasDepthStencil();
  const bool blendsAway = alpha == DrawAlpha::Transparent && rs[D3DRS_ALPHABLENDENABLE] &&
                          rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA &&
                          (rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD || rs[D3DRS_BLENDOP] == 0) && !writesDepth;
  if (!testPasses || blendsAway) return Shortcut::LeftOut;
  const bool unblended = alpha == DrawAlpha::Opaque && (!rs[D3DRS_ALPHABLENDENABLE] || BlendKeepsOpaqueSource(rs));
  if (unblended && pointSampled) {
    d_.MakeCurrent();
    if (CopyTexels()) return Shortcut::TexelCopy;
  }
  const bool white = WhiteVertices(c_, c_.count);
  const auto& st = d_.stageStates_[0];
  plan->pointSampled = pointSampled;
  plan->texelColour = white && TexelTimesWhite(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]);
  plan->texelAlpha = white && TexelTimesWhite(st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]);
  plan->unblended = unblended;
  return Shortcut::None;
}

// Every texel of stage 0's texture that the draw can sample is opaque.
bool DrawShortcuts::SamplesOpaqueTexels(const Texture& t, bool pointSampled) const {
  const auto& sm = d_.samplerStates_[0];
  // Smaller levels of the chain are judged whole.
  if (!pointSampled && t.LevelCount() > 1 && sm[D3DSAMP_MIPFILTER] != D3DTEXF_NONE) return t.Opaque();
  float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
  for (uint32_t i = 0; i < c_.count; ++i) {
    float uv[2];
    std::memcpy(uv, c_.base + size_t(i) * c_.stride + c_.uvOffset, sizeof uv);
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

// The fragments' alpha of a draw of pre-transformed vertices with the current stages.
DrawAlpha DrawShortcuts::ScreenDrawAlpha(bool pointSampled) const {
  if (d_.caps_.maxSimultaneousTextures > 1 && d_.stageStates_[1][D3DTSS_COLOROP] != D3DTOP_DISABLE)
    return DrawAlpha::Varies;
  const DrawAlpha diffuse = VertexAlpha(c_);
  const auto& st = d_.stageStates_[0];
  if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) return diffuse;
  // No texture samples white.
  const Texture* t = d_.textures_[0];
  const bool opaqueTexture = !t || !t->GlName() || ((c_.fvf & D3DFVF_TEX1) && SamplesOpaqueTexels(*t, pointSampled));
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

// A screen quad whose pixel centres fall on stage 0's texel centres, one texel to a pixel.
// Bilinear filtering at a texel's centre gives that texel, as point sampling does, at a far
// lower cost on a software renderer: the sprites drawn at their natural size.
bool DrawShortcuts::TexelsOnPixels() const {
  const Texture* t = d_.textures_[0];
  if (c_.type != D3DPT_TRIANGLESTRIP || c_.count != 4 || !(c_.fvf & D3DFVF_TEX1) || !t || !t->GlName() ||
      d_.stageStates_[0][D3DTSS_COLOROP] == D3DTOP_DISABLE)
    return false;
  const ScreenQuad q = ReadQuad(c_);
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
bool DrawShortcuts::CopyTexels() {
  const auto& rs = d_.renderStates_;
  const auto& st = d_.stageStates_[0];
  if (d_.target_ || rs[D3DRS_SCISSORTESTENABLE] || !d_.solidFill_.Usable()) return false;
  if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && d_.HasDepthStencil() &&
      (rs[D3DRS_ZWRITEENABLE] || rs[D3DRS_ZFUNC] != D3DCMP_ALWAYS))
    return false;
  // The texel's colour unchanged: the texture alone, or times white.
  const bool texelColour =
      (st[D3DTSS_COLOROP] == D3DTOP_SELECTARG1 && st[D3DTSS_COLORARG1] == D3DTA_TEXTURE) ||
      (WhiteVertices(c_, 4) && TexelTimesWhite(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]));
  if (!texelColour) return false;
  const ScreenQuad q = ReadQuad(c_);
  const auto &x = q.x, &y = q.y, &u = q.u, &v = q.v;
  // The pixels whose centres lie inside (no edge on a centre, so no tie to break), within the
  // viewport, and the texel under the first: one texel a pixel, not mirrored.
  const float left = std::min({x[0], x[1], x[2], x[3]}), right = std::max({x[0], x[1], x[2], x[3]});
  const float top = std::min({y[0], y[1], y[2], y[3]}), bottom = std::max({y[0], y[1], y[2], y[3]});
  if (left == std::floor(left) || right == std::floor(right) || top == std::floor(top) || bottom == std::floor(bottom))
    return false;
  Texture* t = d_.textures_[0];
  const int tw = int(t->LevelWidth(0)), th = int(t->LevelHeight(0));
  const int i = left == x[0] ? 0 : left == x[1] ? 1 : left == x[2] ? 2 : 3;
  const int j = top == y[0] ? 0 : top == y[1] ? 1 : top == y[2] ? 2 : 3;
  const double du = double(u[i]) * tw - left - 0.5, dv = double(v[j]) * th - top - 0.5;
  // Not mirrored: u grows with x and v with y (one texel a pixel is known already).
  for (int k = 0; k < 4; ++k)
    if ((x[k] != left && u[k] < u[i]) || (y[k] != top && v[k] < v[j])) return false;
  const auto& vp = d_.viewport_;
  const int x0 = std::max(int(std::ceil(left)), int(vp.x));
  const int x1 = std::min(int(std::floor(right)), int(vp.x + vp.width) - 1);
  const int y0 = std::max(int(std::ceil(top)), int(vp.y));
  const int y1 = std::min(int(std::floor(bottom)), int(vp.y + vp.height) - 1);
  if (x1 < x0 || y1 < y0 || (x1 - x0 + 1) * (y1 - y0 + 1) * 4 < d_.width_ * d_.height_) return false;
  const int sx = x0 + int(du), sy = y0 + int(dv);
  if (sx < 0 || sy < 0 || sx + (x1 - x0) >= tw || sy + (y1 - y0) >= th) return false;
  const unsigned source = t->ReadFramebuffer();
  if (!source) return false;
  d_.CopyToBackBuffer(source, sx, sy, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  return true;
}

// A software renderer shades every pixel of a full-screen quad, a clear it does by the tile.
// The quad qualifies only when every step between its colour and the pixel leaves the colour
// as it is: the diffuse colour alone, opaque or unblended, no depth or alpha test that could
// drop a pixel, no depth written, no culling, and every pixel centre of the viewport strictly
// inside it (whole coordinates are pixel centres, so no centre lies on an edge).
bool DrawShortcuts::SolidViewportFill(uint32_t* colour) const {
  if (c_.type != D3DPT_TRIANGLESTRIP || c_.count != 4 || !(c_.fvf & D3DFVF_DIFFUSE)) return false;
  const auto& rs = d_.renderStates_;
  const auto& st0 = d_.stageStates_[0];
  if (!SelectsDiffuse(st0[D3DTSS_COLOROP], st0[D3DTSS_COLORARG1], st0[D3DTSS_COLORARG2]) ||
      !SelectsDiffuse(st0[D3DTSS_ALPHAOP], st0[D3DTSS_ALPHAARG1], st0[D3DTSS_ALPHAARG2]) ||
      (d_.caps_.maxSimultaneousTextures > 1 && d_.stageStates_[1][D3DTSS_COLOROP] != D3DTOP_DISABLE))
    return false;
  if (rs[D3DRS_CULLMODE] != D3DCULL_NONE || rs[D3DRS_SCISSORTESTENABLE] != 0) return false;
  if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && d_.HasDepthStencil() &&
      (rs[D3DRS_ZWRITEENABLE] != 0 || rs[D3DRS_ZFUNC] != D3DCMP_ALWAYS))
    return false;

  float x[4], y[4];
  uint32_t c[4];
  for (uint32_t i = 0; i < 4; ++i) {
    float p[4];
    std::memcpy(p, c_.base + size_t(i) * c_.stride, sizeof p);
    std::memcpy(&c[i], c_.base + size_t(i) * c_.stride + c_.colourOffset, 4);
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
  const auto& vp = d_.viewport_;
  if (!(left < float(vp.x) && right > float(vp.x + vp.width - 1) && top < float(vp.y) &&
        bottom > float(vp.y + vp.height - 1)))
    return false;
  *colour = c[0];
  return true;
}

// The whole back buffer in one colour: copied from a buffer of that colour (see SolidFill).
bool TryClearShortcut(GlDevice& d, uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour) {
  const bool wholeBackBuffer = !d.target_ && !(rects && count) && d.viewport_.x == 0 && d.viewport_.y == 0 &&
                               int(d.viewport_.width) == d.width_ && int(d.viewport_.height) == d.height_;
  const uint32_t kinds = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  if (!d.drawShortcuts_ || (flags & kinds) != D3DCLEAR_TARGET || !wholeBackBuffer ||
      !d.solidFill_.Fill(colour, d.width_, d.height_))
    return false;
  d.ApplyViewport();
  d.ApplyRenderState(D3DRS_SCISSORTESTENABLE);
  return true;
}

Shortcut TryShortcut(GlDevice& device, const DrawCall& call, DrawPlan* plan) {
  return DrawShortcuts(device, call).Try(plan);
}

DrawCall DescribeDraw(uint32_t fvf, uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
  DrawCall c;
  c.fvf = fvf;
  c.type = type;
  c.count = VertexCount(type, primitiveCount);
  c.base = static_cast<const uint8_t*>(vertices);
  c.stride = stride;
  c.screen = (fvf & D3DFVF_XYZRHW) != 0;
  size_t offset = c.screen ? 16 : 12;
  c.normalOffset = offset;
  if (fvf & D3DFVF_NORMAL) offset += 12;
  c.colourOffset = offset;
  if (fvf & D3DFVF_DIFFUSE) offset += 4;
  if (fvf & D3DFVF_SPECULAR) offset += 4;
  c.uvOffset = offset;
  return c;
}

bool DrawShortcutsByDefault() {
  static const bool on = [] {
    const char* v = std::getenv("BRG_NO_DRAW_SHORTCUTS");
    return !(v && v[0] == '1' && v[1] == '\0');
  }();
  return on;
}

}  // namespace plat
