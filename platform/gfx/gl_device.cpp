/*
 * Runs the device's life and per-frame calls on an SDL-made GL context. Create reads the
 * capabilities, applies the present parameters and then the default states, and every call that
 * touches GL first makes this context current. A depth-only clear of the back buffer waits in
 * depthClear_, with the viewport it was asked under, until FlushDepthClear performs it. ClearNow,
 * Rasterise and CopyToBackBuffer are the calls that write pixels, and each honours the
 * skipped-pixel switch. The lost state and failing resets are driven by loseOnPresent_ and
 * failResets_, and a Reset succeeds only once the scene is closed and every default-pool texture
 * is gone.
 */
#include "platform/gfx/gl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/draw_shortcuts.h"
#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device_testing.h"
#include "platform/gfx/texture.h"
#include "platform/window/window.h"

namespace plat {
namespace {

// Enum values of the anisotropic-filtering, NVX memory-info and ATI meminfo extensions, given here
// by name; ReadCaps queries each one only after HasExtension has found its extension.
constexpr GLenum kMaxAnisotropyExt = 0x84FF;
constexpr GLenum kGpuMemAvailableNvx = 0x9049;  // KB
constexpr GLenum kTextureFreeMemoryAti = 0x87FC;  // KB, first of four

// Matches name only as a whole space-separated token: a hit on "GL_EXT_foo" inside
// "GL_EXT_foo_bar" is passed over because the next character is '_', not a space or the end, and
// the search goes on n characters further. With no extension string it returns false.
bool HasExtension(const char* name) {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!all) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(all, name); p; p = std::strstr(p + n, name))
    if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

SDL_Window* Sdl(Window* wnd) { return static_cast<SDL_Window*>(wnd->Native()); }

}  // namespace

// Order matters: ReadCaps needs the context. ApplyParameters stores params_ and the drawable size
// before SetDefaultStates reads params_.enableAutoDepthStencil for the depth-enable state. A
// missing window or a failed context returns null, and nothing is allocated.
GlDevice* GlDevice::Create(Window* wnd, uint32_t behaviourFlags, const PresentParameters& params) {
  if (!IsWindow(wnd)) return nullptr;
  SDL_GLContext context = SDL_GL_CreateContext(Sdl(wnd));
  if (!context) return nullptr;
  auto* device = new GlDevice();
  device->window_ = wnd;
  device->context_ = context;
  device->behaviourFlags_ = behaviourFlags;
  device->drawShortcuts_ = DrawShortcutsByDefault();
  // The depth bits the context got decide HasDepthStencil, which Clear checks before any depth or
  // stencil clear.
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &device->depthBits_);
  device->ReadCaps();
  device->ApplyParameters(params);
  device->SetDefaultStates();
  return device;
}

// The context is made current first so the white texture is deleted in this device's context,
// whichever one was current before.
GlDevice::~GlDevice() {
  if (!context_) return;
  MakeCurrent();
  if (white_) glDeleteTextures(1, &white_);
  solidFill_.Release();
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

uint32_t GlDevice::AddRef() { return ++refs_; }

// The count is taken into left before the delete, so the return value never reads the freed
// object. A caller must drop its pointer once this returns 0.
uint32_t GlDevice::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

void GlDevice::MakeCurrent() {
  if (IsWindow(window_)) SDL_GL_MakeCurrent(Sdl(window_), static_cast<SDL_GLContext>(context_));
}

// params_ is stored even when the window is gone, so GetPresentParameters still reports the
// request. Any interval other than immediate turns on vsync (swap interval 1). The drawable size
// read last becomes width_ and height_, which the back-buffer reads and copies rely on.
bool GlDevice::ApplyParameters(const PresentParameters& params) {
  params_ = params;
  if (!IsWindow(window_)) return false;
  MakeCurrent();
  SDL_Window* sdl = Sdl(window_);
  // WindowedOverride keeps a window even when full screen is asked for. A window is taken out of
  // full screen only when it is in it.
  const bool fullscreen = !params.windowed && !WindowedOverride();
  if (fullscreen) {
    SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, static_cast<int>(params.backBufferWidth),
                         static_cast<int>(params.backBufferHeight),
                         static_cast<int>(params.fullScreenRefreshRateInHz), nullptr};
    // A display that cannot switch keeps showing the window as it is.
    if (SDL_SetWindowDisplayMode(sdl, &mode) == 0) SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN);
  } else if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(sdl, 0);
  }
  SDL_GL_SetSwapInterval(params.presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  SDL_GL_GetDrawableSize(sdl, &width_, &height_);
  return true;
}

void GlDevice::ReadCaps() {
  MakeCurrent();
  GLint maxTex = 0, max3d = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3d);
  GLfloat aniso = 1.0f;
  if (HasExtension("GL_EXT_texture_filter_anisotropic")) glGetFloatv(kMaxAnisotropyExt, &aniso);
  GLint units = 1, lights = 8;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_LIGHTS, &lights);

  // The caps are rebuilt from zero on each call, so only the bits set below are claimed.
  caps_ = DeviceCaps{};
  caps_.deviceType = D3DDEVTYPE_HAL;
  caps_.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
  // GL 2.1 takes any size: no power-of-two or square restriction.
  caps_.textureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                      D3DPTEXTURECAPS_CUBEMAP;
  caps_.textureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                             D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV;
  if (HasExtension("GL_ATI_texture_mirror_once") || HasExtension("GL_EXT_texture_mirror_clamp"))
    caps_.textureAddressCaps |= D3DPTADDRESSCAPS_MIRRORONCE;
  caps_.maxTextureWidth = caps_.maxTextureHeight = static_cast<uint32_t>(maxTex);
  caps_.maxVolumeExtent = static_cast<uint32_t>(max3d);
  caps_.maxTextureRepeat = static_cast<uint32_t>(maxTex);
  caps_.maxTextureAspectRatio = static_cast<uint32_t>(maxTex);
  caps_.maxAnisotropy = static_cast<uint32_t>(aniso);
  caps_.presentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  // Rasterise unbinds the texture-coordinate arrays of this many units after every draw.
  caps_.maxTextureBlendStages = caps_.maxSimultaneousTextures =
      std::min<uint32_t>(static_cast<uint32_t>(units), kMaxTextureStages);
  caps_.maxActiveLights = static_cast<uint32_t>(lights);
  // Vertex blending runs on the CPU with the full palette of blending matrices.
  caps_.maxVertexBlendMatrixIndex = 255;

  // Texture memory: what the driver reports, else the machine's memory (a software renderer
  // keeps textures there), kept within what a 32-bit count can say.
  GLint kb[4] = {0, 0, 0, 0};
  if (HasExtension("GL_NVX_gpu_memory_info")) glGetIntegerv(kGpuMemAvailableNvx, kb);
  else if (HasExtension("GL_ATI_meminfo")) glGetIntegerv(kTextureFreeMemoryAti, kb);
  // The first word is the driver's figure in KB, so 1048576 KB gives 1 GiB. With neither
  // extension, or a reading of 0, system RAM in MB is shifted up 20 bits: 8192 MB gives 8 GiB.
  const uint64_t bytes = kb[0] > 0 ? uint64_t(kb[0]) * 1024 : uint64_t(SDL_GetSystemRAM()) << 20;
  // 0xFFF00000 is 4095 MB, the largest whole-megabyte count a uint32_t holds.
  // GetAvailableTextureMem therefore returns it unchanged while nothing is charged.
  textureBudget_ = std::min<uint64_t>(bytes, 0xFFF00000u);
  solidFill_.Choose();
}

HRESULT GlDevice::GetDeviceCaps(DeviceCaps* caps) const {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = caps_;
  return D3D_OK;
}

HRESULT GlDevice::GetPresentParameters(PresentParameters* params) const {
  // width_ and height_ replace the requested size, so a device created with 0 x 0 reports the
  // drawable's real size.
  if (!params) return D3DERR_INVALIDCALL;
  *params = params_;
  params->backBufferWidth = static_cast<uint32_t>(width_);
  params->backBufferHeight = static_cast<uint32_t>(height_);
  return D3D_OK;
}

uint32_t GlDevice::GetAvailableTextureMem() const {
  // Used bytes below zero count as zero, and a negative remainder as nothing left. The mask drops
  // whatever lies below a megabyte: 5,300,000 bytes left reports 5,242,880 (5 MB).
  const int64_t left = static_cast<int64_t>(textureBudget_) - std::max<int64_t>(textureUsed_, 0);
  // Reported in whole megabytes, as drivers round it.
  return static_cast<uint32_t>(std::max<int64_t>(left, 0) & ~int64_t(0xFFFFF));
}

// Signed, so a negative amount hands bytes back to the budget.
void GlDevice::NoteTextureMemory(int64_t bytes) { textureUsed_ += bytes; }

HRESULT GlDevice::TestCooperativeLevel() const {
  switch (lost_) {
    case LostState::Operational: return D3D_OK;
    case LostState::Lost: return D3DERR_DEVICELOST;
    case LostState::NotReset: return D3DERR_DEVICENOTRESET;
  }
  return D3D_OK;
}

// The checks come in this order: an open scene is invalid, a Lost device reports lost, and any
// default-pool texture left is invalid. Next, a pending test failure uses up one count and leaves
// the device in NotReset. Only a successful reset applies the parameters again, restores the
// default states and makes the device operational.
HRESULT GlDevice::Reset(const PresentParameters& params) {
  if (inScene_) return D3DERR_INVALIDCALL;
  if (lost_ == LostState::Lost) return D3DERR_DEVICELOST;
  // As on the cabinet's device: everything in the default pool must have been given up first.
  if (defaultPoolTextures_ > 0) return D3DERR_INVALIDCALL;
  if (failResets_ > 0) {
    --failResets_;
    lost_ = LostState::NotReset;
    return D3DERR_NOTAVAILABLE;
  }
  ApplyParameters(params);
  SetDefaultStates();
  lost_ = LostState::Operational;
  return D3D_OK;
}

HRESULT GlDevice::Clear(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour,
                        float z, uint32_t stencil) {
  const uint32_t depthFlags = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  // Depth or stencil flags need a depth buffer. Without one the whole call fails, even when the
  // target flag is set as well.
  if ((flags & depthFlags) && !HasDepthStencil()) return D3DERR_INVALIDCALL;
  // The frame's depth clear waits for the first draw that uses depth: a frame of 2D screens
  // has none, and a software renderer would otherwise fill the whole depth buffer each frame.
  if (!target_ && (flags & depthFlags) == flags && !(rects && count)) {
    if (depthClear_.pending && !SameViewport(depthClear_.viewport, viewport_)) FlushDepthClear();
    depthClear_ = PendingDepthClear{true, flags, z, stencil, viewport_};
    return D3D_OK;
  }
  // A clear that touches depth now first performs any waiting one, so the two reach GL in the
  // order they were asked.
  if (flags & depthFlags) FlushDepthClear();
  ClearNow(count, rects, flags, colour, z, stencil);
  return D3D_OK;
}

bool GlDevice::SameViewport(const Viewport& a, const Viewport& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void GlDevice::FlushDepthClear() {
  // With a render target bound, the waiting clear stays pending. The saved viewport is swapped in
  // because ClearNow clips to viewport_; afterwards the current viewport is put back and applied
  // to GL again.
  if (!depthClear_.pending || target_) return;
  depthClear_.pending = false;
  const Viewport current = viewport_;
  viewport_ = depthClear_.viewport;
  ClearNow(0, nullptr, depthClear_.flags, 0, depthClear_.z, depthClear_.stencil);
  viewport_ = current;
  ApplyViewport();
}

// The three calls that write pixels (a clear, a draw, a copy): frames stepped without their
// pixels are skipped here alone.
void GlDevice::ClearNow(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour, float z,
                        uint32_t stencil) {
  if (BackBufferPixelsSkipped()) return;
  MakeCurrent();
  // When a shortcut has done the clear, the call ends before any GL clear state is touched.
  if (TryClearShortcut(*this, count, rects, flags, colour)) return;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    // ARGB to GL's floats: 0xFF102030 gives red 16/255, green 32/255, blue 48/255 and alpha 1.
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                 (colour & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);  // a clear writes depth whatever the write state says
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_STENCIL) {
    glClearStencil(static_cast<GLint>(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // Rectangles (or the whole viewport) are clipped to the viewport.
  const ClearRect whole{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                        static_cast<int32_t>(viewport_.x + viewport_.width),
                        static_cast<int32_t>(viewport_.y + viewport_.height)};
  // Null rects or a count of 0 mean one pass over the whole viewport.
  const uint32_t n = rects && count ? count : 1;
  const auto h = static_cast<int32_t>(TargetHeight());
  glEnable(GL_SCISSOR_TEST);
  for (uint32_t i = 0; i < n; ++i) {
    const ClearRect r = rects && count ? rects[i] : whole;
    const int32_t x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
    const int32_t x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
    if (x2 <= x1 || y2 <= y1) continue;
    // The back buffer's rows count from the bottom, so there the scissor's y is flipped. With a
    // height of 480 and a rectangle from y 10 to 50, the scissor starts at 430 and is 40 high. A
    // render target keeps y as given.
    glScissor(x1, Flipped() ? h - y2 : y1, x2 - x1, y2 - y1);
    glClear(mask);
  }
  // The scissor enable and the depth-write mask this clear changed go back to the stored render
  // states.
  ApplyViewport();
  ApplyRenderState(D3DRS_SCISSORTESTENABLE);
  if (flags & D3DCLEAR_ZBUFFER) ApplyRenderState(D3DRS_ZWRITEENABLE);
}

HRESULT GlDevice::Rasterise(unsigned mode, int count, const uint32_t* indices) {
  // The client arrays are unbound even when the pixels are skipped, so each draw leaves the same
  // array state. Any GL error flag raised by the time of the check gives E_FAIL.
  if (!BackBufferPixelsSkipped()) {
    if (indices) {
      glDrawElements(mode, count, GL_UNSIGNED_INT, indices);
    } else {
      glDrawArrays(mode, 0, count);
    }
  }
  UnbindClientArrays(caps_.maxSimultaneousTextures);
  return glGetError() == GL_NO_ERROR ? D3D_OK : E_FAIL;
}

void GlDevice::CopyToBackBuffer(unsigned framebuffer, int sx, int sy, int x, int y, int w, int h) {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The source's rows run top-down, the window's the other way in GL's terms: the copy that
  // turns neither over in memory (see SolidFill).
  if (!BackBufferPixelsSkipped())
    glBlitFramebuffer(sx, sy, sx + w, sy + h, x, height_ - y, x + w, height_ - y - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ApplyViewport();
}

HRESULT GlDevice::ReadBackBuffer(int x, int y, int w, int h, uint32_t* argb) {
  // Any block not wholly inside the back buffer is rejected. A bound render target is unbound for
  // the read and bound again afterwards, because the back buffer is framebuffer 0.
  if (!argb || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_)
    return D3DERR_INVALIDCALL;
  MakeCurrent();
  if (target_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL counts rows from the bottom: read each row into its place from the top.
  for (int row = 0; row < h; ++row) {
    uint32_t* out = argb + size_t(row) * size_t(w);
    // Output row r comes from GL row height_ - 1 - (y + r): with height_ 480 and y 0, row 0 reads
    // GL row 479. BGRA with the reversed 8-8-8-8 packing gives one 0xAARRGGBB word per pixel.
    glReadPixels(x, height_ - 1 - (y + row), w, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
  }
  if (target_) glBindFramebuffer(GL_FRAMEBUFFER, target_->Framebuffer());
  return D3D_OK;
}

HRESULT GlDevice::ReadBackBuffer(std::vector<uint32_t>& argb) {
  argb.assign(size_t(width_) * size_t(height_), 0);
  const HRESULT hr = ReadBackBuffer(0, 0, width_, height_, argb.data());
  // This runs on failure too, so a failed read comes back as opaque black along with the error
  // code.
  for (uint32_t& p : argb) p |= 0xFF000000u;  // the back buffer has no alpha of its own
  return hr;
}

bool GlDevice::GlEnabled(uint32_t glCap) {
  MakeCurrent();
  return glIsEnabled(static_cast<GLenum>(glCap)) == GL_TRUE;
}

HRESULT GlDevice::BeginScene() {
  // Scenes do not nest, and Reset refuses to run while one is open.
  if (inScene_) return D3DERR_INVALIDCALL;
  MakeCurrent();
  inScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT GlDevice::Present() {
  // The test hook loses the device on this present only. From then on a present fails without
  // swapping until lost_ is Operational again.
  if (loseOnPresent_) {
    loseOnPresent_ = false;
    lost_ = LostState::Lost;
  }
  if (lost_ != LostState::Operational) return D3DERR_DEVICELOST;
  // The window can be gone within the frame (Escape destroys it before the frame is drawn).
  if (!IsWindow(window_)) return D3DERR_INVALIDCALL;
  SDL_GL_SwapWindow(Sdl(window_));
  return D3D_OK;
}

HRESULT GlDevice::SetRenderState(uint32_t state, uint32_t value) {
  // Render states reach GL at once through ApplyRenderState. The sampler and stage setters below
  // only store their values, which reach GL at the next draw. Each accepted call is appended to
  // the state log when one is set.
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  if (stateLog_) stateLog_->push_back({testdevice::StateKind::Render, 0, state, value});
  renderStates_[state] = value;
  MakeCurrent();
  ApplyRenderState(state);
  return D3D_OK;
}

uint32_t GlDevice::GetRenderState(uint32_t state) const {
  // A state out of range reads as 0 and does not fail.
  return state < kRenderStateCount ? renderStates_[state] : 0;
}

HRESULT GlDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  if (sampler >= kMaxSamplers || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  if (stateLog_) stateLog_->push_back({testdevice::StateKind::Sampler, sampler, type, value});
  samplerStates_[sampler][type] = value;
  return D3D_OK;
}

uint32_t GlDevice::GetSamplerState(uint32_t sampler, uint32_t type) const {
  return sampler < kMaxSamplers && type < kSamplerStateCount ? samplerStates_[sampler][type] : 0;
}

HRESULT GlDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
  if (stateLog_) stateLog_->push_back({testdevice::StateKind::Stage, stage, type, value});
  stageStates_[stage][type] = value;
  return D3D_OK;
}

uint32_t GlDevice::GetTextureStageState(uint32_t stage, uint32_t type) const {
  return stage < kMaxTextureStages && type < kTextureStageStateCount ? stageStates_[stage][type] : 0;
}

void GlDevice::SetDefaultStates() {
  // The states a freshly created or reset device starts with.
  renderStates_.fill(0);
  // Depth testing starts on only when the present parameters ask for an automatic depth-stencil
  // buffer.
  renderStates_[D3DRS_ZENABLE] = params_.enableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  renderStates_[D3DRS_FILLMODE] = D3DFILL_SOLID;
  renderStates_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  renderStates_[D3DRS_ZWRITEENABLE] = 1;
  renderStates_[D3DRS_LASTPIXEL] = 1;
  renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
  renderStates_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  renderStates_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  renderStates_[D3DRS_LIGHTING] = 1;
  renderStates_[D3DRS_COLORVERTEX] = 1;
  renderStates_[D3DRS_LOCALVIEWER] = 1;
  renderStates_[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  renderStates_[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  renderStates_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  renderStates_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  for (auto& s : samplerStates_) {
    s.fill(0);
    s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    s[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
    auto& s = stageStates_[i];
    s.fill(0);
    // Only stage 0 is enabled. It modulates the texture by the current colour and takes the
    // texture's alpha, and each stage reads the coordinate set of its own number.
    s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    s[D3DTSS_TEXCOORDINDEX] = i;
  }
  textures_.fill(nullptr);
  fvf_ = 0;
  worlds_ = IdentityWorlds();
  worldsUsed_ = 1;
  view_ = projection_ = MatrixIdentity();
  material_ = Material9{};
  lights_ = {};
  lightEnabled_ = {};
  MakeCurrent();
  SetRenderTarget(0, nullptr);  // and the whole back buffer as the viewport
  // The fills above changed only the arrays, so this loop pushes every render state into GL.
  for (uint32_t state = 0; state < kRenderStateCount; ++state) ApplyRenderState(state);
}

}  // namespace plat
