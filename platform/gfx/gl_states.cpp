// The one place where the device's render, texture-stage and sampler states, its viewport and
// its transforms reach GL.
#include <algorithm>

#include "platform/gfx/draw_shortcuts.h"
#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/texture.h"

namespace plat {
namespace {

void Enable(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

GLenum GlCompare(uint32_t func) {
  switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum GlBlend(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLint GlAddress(uint32_t mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

GLint GlMinFilter(uint32_t min, uint32_t mip) {
  const bool linear = min >= D3DTEXF_LINEAR;
  if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

void Colour4(uint32_t argb, GLfloat out[4]) {
  out[0] = float(argb >> 16 & 0xFF) / 255.0f;
  out[1] = float(argb >> 8 & 0xFF) / 255.0f;
  out[2] = float(argb & 0xFF) / 255.0f;
  out[3] = float(argb >> 24) / 255.0f;
}

// A stage argument as a combiner source and operand.
GLint GlSource(uint32_t arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;  // current: the previous stage, the diffuse colour at stage 0
  }
}

GLint GlOperand(uint32_t arg, bool alpha) {
  const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

struct CombineNames {
  GLenum combine, scale;
  GLenum src[3], operand[3];
};
constexpr CombineNames kRgb{GL_COMBINE_RGB, GL_RGB_SCALE, {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                            {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB}};
constexpr CombineNames kAlpha{GL_COMBINE_ALPHA, GL_ALPHA_SCALE, {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
                              {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};

void SetArg(const CombineNames& n, int i, GLint source, GLint operand) {
  glTexEnvi(GL_TEXTURE_ENV, n.src[i], source);
  glTexEnvi(GL_TEXTURE_ENV, n.operand[i], operand);
}

// One half (colour or alpha) of a stage operation as a texture-environment combiner.
void SetCombine(const CombineNames& n, uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha) {
  GLint mode = GL_MODULATE;
  float scale = 1.0f;
  SetArg(n, 0, GlSource(arg1), GlOperand(arg1, alpha));
  SetArg(n, 1, GlSource(arg2), GlOperand(arg2, alpha));
  switch (op) {
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2:
      mode = GL_REPLACE;
      SetArg(n, 0, GlSource(arg2), GlOperand(arg2, alpha));
      break;
    case D3DTOP_MODULATE2X: scale = 2.0f; break;
    case D3DTOP_MODULATE4X: scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.0f; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE; SetArg(n, 2, GL_PRIMARY_COLOR, GL_SRC_ALPHA); break;
    case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; SetArg(n, 2, GL_TEXTURE, GL_SRC_ALPHA); break;
    case D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE; SetArg(n, 2, GL_CONSTANT, GL_SRC_ALPHA); break;
    case D3DTOP_DISABLE:  // the alpha half of an enabled stage: pass the current alpha on
      mode = GL_REPLACE;
      SetArg(n, 0, GL_PREVIOUS, GlOperand(0, alpha));
      break;
    default: break;  // modulate
  }
  glTexEnvi(GL_TEXTURE_ENV, n.combine, mode);
  glTexEnvf(GL_TEXTURE_ENV, n.scale, scale);
}

void LoadRowMajor(GLenum mode, const Matrix& m) {
  // Row vectors times a row-major matrix are GL's column vectors times the same memory.
  glMatrixMode(mode);
  glLoadMatrixf(&m._11);
}

}  // namespace

void GlDevice::ApplyBlend() {
  glBlendFunc(GlBlend(renderStates_[D3DRS_SRCBLEND]), GlBlend(renderStates_[D3DRS_DESTBLEND]));
}

void GlDevice::ApplyCull() {
  // Culling is stated for triangles as seen on the target with y down. Taken as they are, such
  // coordinates make a clockwise triangle counter-clockwise for GL (which counts y up), as on
  // a render target, whose rows GL keeps top-down; the back buffer's rows run bottom-up, which
  // mirrors the triangle once more.
  const uint32_t mode = renderStates_[D3DRS_CULLMODE];
  Enable(GL_CULL_FACE, mode == D3DCULL_CW || mode == D3DCULL_CCW);
  const bool cullGlCounterClockwise = (mode == D3DCULL_CW) != Flipped();
  glFrontFace(GL_CCW);
  glCullFace(cullGlCounterClockwise ? GL_FRONT : GL_BACK);
}

void GlDevice::ApplyRenderState(uint32_t state) {
  const uint32_t v = renderStates_[state];
  switch (state) {
    case D3DRS_ZENABLE: Enable(GL_DEPTH_TEST, v != D3DZB_FALSE && HasDepthStencil()); break;
    case D3DRS_ZWRITEENABLE: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ZFUNC: glDepthFunc(GlCompare(v)); break;
    case D3DRS_ALPHATESTENABLE: Enable(GL_ALPHA_TEST, v != 0); break;
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
      glAlphaFunc(GlCompare(renderStates_[D3DRS_ALPHAFUNC]), float(renderStates_[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
      break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: ApplyBlend(); break;
    case D3DRS_ALPHABLENDENABLE: Enable(GL_BLEND, v != 0); break;
    case D3DRS_CULLMODE: ApplyCull(); break;
    case D3DRS_DITHERENABLE: Enable(GL_DITHER, v != 0); break;
    case D3DRS_AMBIENT: {
      GLfloat c[4];
      Colour4(v, c);
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
      break;
    }
    case D3DRS_SPECULARENABLE:
      glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, v ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
      break;
    default: break;  // kept; read at the draw (lighting, texture factor) or not used
  }
}

unsigned GlDevice::WhiteTexture() {
  if (white_ == 0) {
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

void GlDevice::ApplyStages(const DrawPlan& plan) {
  GLfloat factor[4];
  Colour4(renderStates_[D3DRS_TEXTUREFACTOR], factor);
  const auto units = static_cast<uint32_t>(caps_.maxSimultaneousTextures);
  bool enabled = true;  // a disabled stage ends the cascade
  for (uint32_t s = 0; s < units; ++s) {
    glActiveTexture(GL_TEXTURE0 + s);
    const auto& st = stageStates_[s];
    enabled = enabled && st[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    if (!enabled) {
      glDisable(GL_TEXTURE_2D);
      continue;
    }
    glEnable(GL_TEXTURE_2D);
    const Texture* t = textures_[s];
    if (t && t->GlName()) {
      glBindTexture(GL_TEXTURE_2D, t->GlName());
      const auto& sm = samplerStates_[s];
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlAddress(sm[D3DSAMP_ADDRESSU]));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlAddress(sm[D3DSAMP_ADDRESSV]));
      const bool point = plan.pointSampled && s == 0;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                      !point && sm[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      point ? GL_NEAREST
                            : GlMinFilter(sm[D3DSAMP_MINFILTER], t->LevelCount() > 1 ? sm[D3DSAMP_MIPFILTER] : D3DTEXF_NONE));
    } else {
      glBindTexture(GL_TEXTURE_2D, WhiteTexture());
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    // Stage 0 may take the texel alone where that is what the operation gives (DrawPlan).
    const auto half = [&](const CombineNames& n, bool texelAlone, uint32_t op, uint32_t arg1, uint32_t arg2,
                          bool alpha) {
      if (s == 0 && texelAlone) {
        SetCombine(n, D3DTOP_SELECTARG1, D3DTA_TEXTURE, arg2, alpha);
      } else {
        SetCombine(n, op, arg1, arg2, alpha);
      }
    };
    half(kRgb, plan.texelColour, st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], false);
    half(kAlpha, plan.texelAlpha, st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2], true);
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlDevice::ApplyViewport() {
  const auto h = static_cast<GLint>(TargetHeight());
  const Viewport& vp = viewport_;
  const GLint y = Flipped() ? h - GLint(vp.y + vp.height) : GLint(vp.y);
  glViewport(GLint(vp.x), y, GLsizei(vp.width), GLsizei(vp.height));
  // Drawing is clipped to the viewport, pre-transformed vertices too.
  glEnable(GL_SCISSOR_TEST);
  glScissor(GLint(vp.x), y, GLsizei(vp.width), GLsizei(vp.height));
  glDepthRange(vp.minZ, vp.maxZ);
}

void GlDevice::ApplyScreenTransforms() {
  // Screen vertices go straight to the target; whole coordinates are pixel centres, GL's lie
  // half a pixel further on.
  const auto w = static_cast<float>(TargetWidth());
  const auto h = static_cast<float>(TargetHeight());
  glViewport(0, 0, GLsizei(w), GLsizei(h));
  glDepthRange(0.0, 1.0);
  Matrix p{};
  p._11 = 2.0f / w;
  p._41 = 1.0f / w - 1.0f;
  p._22 = Flipped() ? -2.0f / h : 2.0f / h;
  p._42 = Flipped() ? 1.0f - 1.0f / h : 1.0f / h - 1.0f;
  p._33 = 2.0f;  // z 0..1 onto -1..1
  p._43 = -1.0f;
  p._44 = 1.0f;
  LoadRowMajor(GL_PROJECTION, p);
  LoadRowMajor(GL_MODELVIEW, MatrixIdentity());
}

void GlDevice::ApplyWorldTransforms() {
  // After the projection: depth 0..1 onto GL's -1..1, half a pixel right and down onto GL's
  // pixel centres, and y turned for a target whose rows run top-down.
  Matrix fix = MatrixIdentity();
  fix._33 = 2.0f;
  fix._43 = -1.0f;
  fix._41 = 1.0f / float(std::max(1u, viewport_.width));
  fix._42 = -1.0f / float(std::max(1u, viewport_.height));
  if (!Flipped()) {
    fix._22 = -1.0f;
    fix._42 = -fix._42;
  }
  LoadRowMajor(GL_PROJECTION, MatrixMultiply(projection_, fix));
  LoadWorldView(worlds_[0]);
}

void GlDevice::LoadWorldView(const Matrix& world) { LoadRowMajor(GL_MODELVIEW, MatrixMultiply(world, view_)); }

void GlDevice::ApplyStatesForDraw(bool pretransformed, const DrawPlan& plan) {
  MakeCurrent();
  if (renderStates_[D3DRS_ZENABLE] != D3DZB_FALSE) FlushDepthClear();
  ApplyStages(plan);
  ApplyViewport();
  if (pretransformed) {
    ApplyScreenTransforms();
    glDisable(GL_LIGHTING);  // screen vertices are never lit
  } else {
    ApplyWorldTransforms();
  }
}

}  // namespace plat
