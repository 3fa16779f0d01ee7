#include "platform/gfx/texture.h"

#include <algorithm>

#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"

namespace plat {
namespace {
// 0xAARRGGBB words are B, G, R, A bytes in memory on a little-endian machine.
constexpr GLenum kFormat = GL_BGRA;
constexpr GLenum kType = GL_UNSIGNED_INT_8_8_8_8_REV;
}  // namespace

Texture::~Texture() {
  device_->MakeCurrent();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (readFramebuffer_) glDeleteFramebuffers(1, &readFramebuffer_);
  if (name_) glDeleteTextures(1, &name_);
  device_->ForgetTexture(this, Bytes());
  device_->Release();
}

uint64_t Texture::Bytes() const {
  if (pool_ == D3DPOOL_SYSTEMMEM) return 0;
  uint64_t bytes = 0;
  for (const Level& l : levels_) bytes += uint64_t(l.width) * l.height * 4;
  return bytes;
}

uint32_t Texture::LevelWidth(uint32_t level) const { return level < levels_.size() ? levels_[level].width : 0; }
uint32_t Texture::LevelHeight(uint32_t level) const { return level < levels_.size() ? levels_[level].height : 0; }

HRESULT Texture::WriteLevel(uint32_t level, const uint32_t* argb) {
  return WriteRect(level, 0, 0, LevelWidth(level), LevelHeight(level), argb);
}

bool Texture::Level::OpaqueIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
  if (x1 >= width || y1 >= height) return false;
  for (uint32_t y = y0; y <= y1; ++y)
    if (translucent[y].first <= x1 && translucent[y].last >= x0) return false;
  return true;
}

bool Texture::Opaque() const {
  return !IsRenderTarget() && std::all_of(levels_.begin(), levels_.end(), [](const Level& l) {
           return l.OpaqueIn(0, 0, l.width - 1, l.height - 1);
         });
}

bool Texture::OpaqueIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
  return !IsRenderTarget() && levels_[0].OpaqueIn(x0, y0, x1, y1);
}

HRESULT Texture::WriteRect(uint32_t level, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const uint32_t* argb) {
  if (level >= levels_.size() || !argb || x + w > levels_[level].width || y + h > levels_[level].height)
    return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  // Opaque parts of pictures are drawn without blending. A block of a row can only widen the
  // row's span, except one the row's whole width, which replaces it.
  for (uint32_t row = 0; row < h; ++row) {
    const uint32_t* p = argb + size_t(row) * w;
    TranslucentSpan found{UINT32_MAX, 0};
    for (uint32_t i = 0; i < w; ++i) {
      if (p[i] >> 24 == 0xFF) continue;
      found.first = std::min(found.first, x + i);
      found.last = x + i;
    }
    TranslucentSpan& span = l.translucent[y + row];
    if (w == l.width) {
      span = found;
    } else if (found.first <= found.last) {
      const bool none = span.first > span.last;
      span = none ? found : TranslucentSpan{std::min(span.first, found.first), std::max(span.last, found.last)};
    }
  }
  if (pool_ == D3DPOOL_SYSTEMMEM) {
    for (uint32_t row = 0; row < h; ++row)
      std::copy(argb + size_t(row) * w, argb + size_t(row + 1) * w, l.pixels.begin() + (size_t(y + row) * l.width + x));
    return D3D_OK;
  }
  device_->MakeCurrent();
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GLint(x), GLint(y), GLsizei(w), GLsizei(h), kFormat, kType,
                  argb);
  return glGetError() == GL_NO_ERROR ? D3D_OK : E_FAIL;
}

unsigned Texture::ReadFramebuffer() {
  if (framebuffer_) return framebuffer_;
  if (!readFramebuffer_ && name_) {
    glGenFramebuffers(1, &readFramebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!complete) {
      glDeleteFramebuffers(1, &readFramebuffer_);
      readFramebuffer_ = 0;
    }
  }
  return readFramebuffer_;
}

HRESULT Texture::ReadLevel(uint32_t level, std::vector<uint32_t>& argb) const {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  const Level& l = levels_[level];
  if (pool_ == D3DPOOL_SYSTEMMEM) {
    argb = l.pixels;
    return D3D_OK;
  }
  argb.assign(size_t(l.width) * l.height, 0);
  device_->MakeCurrent();
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), kFormat, kType, argb.data());
  return glGetError() == GL_NO_ERROR ? D3D_OK : E_FAIL;
}

// ---- the device's side of textures

HRESULT GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                uint32_t pool, std::unique_ptr<Texture>* out) {
  if (!out) return D3DERR_INVALIDCALL;
  out->reset();
  const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  if (width == 0 || height == 0 || (renderTarget && pool != D3DPOOL_DEFAULT) || pool > D3DPOOL_SYSTEMMEM ||
      (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)) {
    return D3DERR_INVALIDCALL;
  }
  if (pool != D3DPOOL_SYSTEMMEM && (width > caps_.maxTextureWidth || height > caps_.maxTextureHeight))
    return D3DERR_INVALIDCALL;
  std::unique_ptr<Texture> t(new Texture);
  t->device_ = this;
  AddRef();
  t->format_ = format;
  t->pool_ = pool;
  for (uint32_t w = width, h = height;;) {
    t->levels_.push_back({w, h, {}, std::vector<Texture::TranslucentSpan>(h, {0, w - 1})});
    if ((levels != 0 && t->levels_.size() == levels) || (w == 1 && h == 1)) break;
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  NoteTextureCreated(*t, t->Bytes());
  if (pool == D3DPOOL_SYSTEMMEM) {
    for (Texture::Level& l : t->levels_) l.pixels.assign(size_t(l.width) * l.height, 0);
    *out = std::move(t);
    return D3D_OK;
  }
  MakeCurrent();
  glGetError();
  glGenTextures(1, &t->name_);
  glBindTexture(GL_TEXTURE_2D, t->name_);
  const auto count = static_cast<GLint>(t->levels_.size());
  for (GLint i = 0; i < count; ++i) {
    const Texture::Level& l = t->levels_[size_t(i)];
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                 kFormat, kType, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
  if (glGetError() != GL_NO_ERROR) return E_OUTOFMEMORY;
  if (renderTarget) {
    glGenFramebuffers(1, &t->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->framebuffer_ : 0);
    if (!complete) return D3DERR_NOTAVAILABLE;
  }
  *out = std::move(t);
  return D3D_OK;
}

void GlDevice::NoteTextureCreated(const Texture& texture, uint64_t bytes) {
  NoteTextureMemory(static_cast<int64_t>(bytes));
  if (texture.pool_ == D3DPOOL_DEFAULT) ++defaultPoolTextures_;
}

void GlDevice::ForgetTexture(Texture* texture, uint64_t bytes) {
  NoteTextureMemory(-static_cast<int64_t>(bytes));
  if (texture->pool_ == D3DPOOL_DEFAULT) --defaultPoolTextures_;
  for (Texture*& bound : textures_)
    if (bound == texture) bound = nullptr;
  if (target_ == texture) SetRenderTarget(0, nullptr);
}

HRESULT GlDevice::UpdateTexture(const Texture& systemMem, Texture& target) {
  if (systemMem.pool_ != D3DPOOL_SYSTEMMEM || target.pool_ == D3DPOOL_SYSTEMMEM ||
      systemMem.LevelWidth(0) != target.LevelWidth(0) || systemMem.LevelHeight(0) != target.LevelHeight(0)) {
    return D3DERR_INVALIDCALL;
  }
  return target.WriteLevel(0, systemMem.levels_[0].pixels.data());
}

HRESULT GlDevice::GetRenderTargetData(const Texture& renderTarget, Texture& systemMem) {
  if (!renderTarget.IsRenderTarget() || systemMem.pool_ != D3DPOOL_SYSTEMMEM ||
      systemMem.LevelWidth(0) != renderTarget.LevelWidth(0) ||
      systemMem.LevelHeight(0) != renderTarget.LevelHeight(0)) {
    return D3DERR_INVALIDCALL;
  }
  return renderTarget.ReadLevel(0, systemMem.levels_[0].pixels);
}

HRESULT GlDevice::SetRenderTarget(uint32_t index, Texture* target) {
  if (index != 0 || (target && !target->IsRenderTarget())) return D3DERR_INVALIDCALL;
  MakeCurrent();
  target_ = target;
  glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer_ : 0);
  viewport_ = Viewport{0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
  ApplyViewport();
  ApplyCull();  // the sense of winding turns with the target's row order
  return D3D_OK;
}

uint32_t GlDevice::TargetWidth() const { return target_ ? target_->LevelWidth(0) : static_cast<uint32_t>(width_); }
uint32_t GlDevice::TargetHeight() const { return target_ ? target_->LevelHeight(0) : static_cast<uint32_t>(height_); }

HRESULT GlDevice::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= kMaxTextureStages || (texture && texture->pool_ == D3DPOOL_SYSTEMMEM)) return D3DERR_INVALIDCALL;
  textures_[stage] = texture;
  return D3D_OK;
}

Texture* GlDevice::GetTexture(uint32_t stage) const { return stage < kMaxTextureStages ? textures_[stage] : nullptr; }

}  // namespace plat
