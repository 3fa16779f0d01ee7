#pragma once
// Textures: every picture the game shows, and the one render target, as device objects
// registered in the shared device instance. A texture keeps the picture's own size and the
// factors that turn picture pixels into texture coordinates.
#include <cstdint>
#include <memory>

#include "engine/core/handle.h"
#include "engine/device/device_object.h"

namespace plat { class Texture; }

// What the picture's header says.
struct DSImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint32_t mipLevels = 0;
  uint32_t format = 0;
  uint32_t resourceType = 0;
  uint32_t fileFormat = 0;
};

enum DSTextureKind : uint32_t { TEXTURE_KIND_PICTURE = 0, TEXTURE_KIND_RENDER_TARGET = 1 };

class CSurfaceBS : public CDSObject {
 public:
  virtual bool SetAsRenderTarget() = 0;
  // False for every texture here. Kept as an operation of the surface although nothing calls
  // it.
  virtual bool IsCubeTexture() const = 0;

  DSImageInfo imageInfo;
  uint32_t format = 0;
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  float uScale = 0.0f;
  float vScale = 0.0f;
  uint32_t kind = TEXTURE_KIND_PICTURE;
};

class CTexture : public CSurfaceBS {
 public:
  CTexture();
  ~CTexture() override;

  // A render target gives up its default-pool texture; pictures live in the managed pool.
  void OnLostDevice() override;
  // A render target is made again and refilled from its twin; false when it cannot be made.
  bool OnResetDevice() override;
  // Binds level 0 of a render target as render target 0 of the device.
  bool SetAsRenderTarget() override;
  bool IsCubeTexture() const override { return false; }
  // Level 0 of a render target into its twin, so that a reset can bring the picture back.
  void CopyToSystemMemory();

  std::unique_ptr<plat::Texture> texture;
  std::unique_ptr<plat::Texture> twin;  // system-memory copy of a render target
  uint32_t managed = 0;
  uint32_t oneToOne = 0;
};

class CDS_Texture : public CTexture {
 public:
  ~CDS_Texture() override;
};

using DSTextureHandle = DSHandle<CTexture>;
