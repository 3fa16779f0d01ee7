#pragma once
// A8R8G8B8 textures of the GL device. Managed and default-pool textures live in GL; a
// system-memory texture is a plain pixel array; a render target is a default-pool GL texture
// with a framebuffer on level 0. Pixels are 0xAARRGGBB words, top row first, which matches
// the texture-coordinate origin (v = 0 is the top row).
//
// A texture holds a reference to its device, so the GL context outlives every texture made
// on it; while it lives it is charged against the device's texture memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/d3d_types.h"

namespace plat {

class GlDevice;

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t LevelCount() const { return static_cast<uint32_t>(levels_.size()); }
  uint32_t LevelWidth(uint32_t level) const;
  uint32_t LevelHeight(uint32_t level) const;
  bool IsRenderTarget() const { return framebuffer_ != 0; }
  // Every texel of every level was written with alpha 0xFF (a render target never counts:
  // what is drawn into it is not known here).
  bool Opaque() const;
  // Every texel of level 0 in columns x0..x1 and rows y0..y1 (inclusive) was written opaque.
  bool OpaqueIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
  GlDevice* Device() const { return device_; }

  // Replaces a whole level (LevelWidth x LevelHeight pixels).
  HRESULT WriteLevel(uint32_t level, const uint32_t* argb);
  // Replaces a w x h block of a level at (x, y) with rows of w pixels.
  HRESULT WriteRect(uint32_t level, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const uint32_t* argb);
  // Reads a whole level back (from GL, or the system-memory copy).
  HRESULT ReadLevel(uint32_t level, std::vector<uint32_t>& argb) const;

  unsigned GlName() const { return name_; }
  unsigned Framebuffer() const { return framebuffer_; }
  // A framebuffer reading level 0, made at the first call (0 if none can be made).
  unsigned ReadFramebuffer();

 private:
  friend class GlDevice;
  Texture() = default;
  uint64_t Bytes() const;

  // The columns of a row that may hold a texel that is not opaque, first..last (none when
  // first > last); a texel never written counts as not opaque.
  struct TranslucentSpan {
    uint32_t first, last;
  };
  struct Level {
    uint32_t width, height;
    std::vector<uint32_t> pixels;  // system memory only
    std::vector<TranslucentSpan> translucent;  // one a row
    bool OpaqueIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
  };
  GlDevice* device_ = nullptr;
  std::vector<Level> levels_;
  uint32_t format_ = D3DFMT_A8R8G8B8;
  uint32_t pool_ = D3DPOOL_MANAGED;
  unsigned name_ = 0;
  unsigned framebuffer_ = 0;
  unsigned readFramebuffer_ = 0;
};

}  // namespace plat
