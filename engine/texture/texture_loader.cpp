#include "engine/texture/texture_loader.h"

#include <cstdio>

#include "engine/device/device_inst.h"
#include "engine/device/object_factory.h"
#include "engine/file/file_data.h"
#include "engine/file/pak_hook.h"
#include "engine/picture/pic_decoder.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/texture.h"

namespace {

constexpr uint32_t kRenderTargetWidth = 860;
constexpr uint32_t kRenderTargetHeight = 430;
constexpr uint32_t kUnknownResource = 0x7FFFFFFF;
constexpr uint32_t kResourceTexture = 3;

// The device reference of the instance the texture is registered in, or null.
const CDSRefDevice* RefOf(const CTexture& texture) {
  return texture.owner && texture.owner->ref && texture.owner->ref->device ? texture.owner->ref : nullptr;
}

// Modes 1, 3 and 5 take the first of the device's two texture formats, the others the second.
uint32_t FormatForMode(const CDSRefDevice& ref, uint32_t mode) {
  return mode == 1 || mode == 3 || mode == 5 ? ref.textureFormat : ref.textureFormat2;
}

struct FileDataDeleter {
  void operator()(DSFILE_DATA* data) const {
    data->Release();
    delete data;
  }
};
using FileDataPtr = std::unique_ptr<DSFILE_DATA, FileDataDeleter>;

// Through the pack once it serves the data files, else the whole file from disk.
FileDataPtr ReadPictureFile(const char* name) { return FileDataPtr(OpenDataFile(name)); }

// PIC pictures are held to the platform's limit too, before their pixels are decoded.
bool PicTooLarge(const DSPicInfo& pic) {
  return static_cast<uint32_t>(pic.width) > plat::kMaxPictureSide ||
         static_cast<uint32_t>(pic.height) > plat::kMaxPictureSide;
}

bool Fail(DSTextureHandle& out) {
  out.Reset();
  return false;
}

bool UploadLayout(plat::GlDevice& device, CTexture& texture, const DSTextureLayout& layout, uint8_t levels) {
  if (device.CreateTexture(layout.width, layout.height, levels, 0, texture.format, plat::D3DPOOL_MANAGED,
                           &texture.texture) < 0) {
    return false;
  }
  for (uint32_t i = 0; i < texture.texture->LevelCount(); ++i) {
    if (i >= layout.levels.size() || texture.texture->WriteLevel(i, layout.levels[i].pixels.argb.data()) < 0) {
      texture.texture.reset();
      return false;
    }
  }
  return true;
}

}  // namespace

CDS_Texture* CreateTextureObject() { return CreateDeviceObject<CDS_Texture>(); }

bool ReadDeclaredPictureSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height) {
  width = height = 0;
  DSPicInfo pic;
  // A PIC that does not convert is read as the picture file it may also be, as the loaders do;
  // one over their limit is refused by them as a PIC.
  if (ParsePicHeader(bytes, pic, size) != 0 && (PicTooLarge(pic) || CheckPic(bytes, size, pic) != 0)) {
    width = static_cast<uint32_t>(pic.width);
    height = static_cast<uint32_t>(pic.height);
    return true;
  }
  plat::PictureInfo info;
  if (!plat::GetDeclaredPictureInfo(bytes, size, info)) return false;
  width = info.width;
  height = info.height;
  return true;
}

bool ReadPictureSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height) {
  if (ReadDeclaredPictureSize(bytes, size, width, height) && width <= plat::kMaxPictureSide &&
      height <= plat::kMaxPictureSide)
    return true;
  width = height = 0;
  return false;
}

bool DecodeTexturePicture(const uint8_t* bytes, size_t size, plat::Picture& picture, plat::PictureInfo& info) {
  picture = plat::Picture{};
  if (!bytes) return false;
  std::vector<uint8_t> converted;
  DSPicInfo pic;
  // The BMP made of a PIC holds the PIC's alpha in its fourth bytes.
  plat::BmpPadding padding = plat::BmpPadding::Ignored;
  if (ParsePicHeader(bytes, pic, size) != 0) {
    if (PicTooLarge(pic)) return false;
    if (ConvertPicToBmp(bytes, size, converted)) {
      bytes = converted.data();
      size = converted.size();
      padding = plat::BmpPadding::AlphaWhenSet;
    }
  }
  return plat::GetPictureInfo(bytes, size, info) && plat::DecodePicture(bytes, size, picture, padding);
}

bool CreateTextureFromMemory(CTexture& texture, const DSTextureLoadParam* param, uint32_t mode,
                             const uint8_t* bytes, size_t size) {
  const CDSRefDevice* ref = RefOf(texture);
  if (!ref || !bytes) return false;
  const DSTextureLoadParam p = param ? *param : kDefaultTextureLoadParam;
  plat::Picture picture;
  plat::PictureInfo info;
  if (!DecodeTexturePicture(bytes, size, picture, info)) return false;
  texture.imageInfo = DSImageInfo{info.width, info.height, 1, 1, plat::D3DFMT_A8R8G8B8, kResourceTexture,
                                  static_cast<uint32_t>(info.format)};
  ApplyColourKey(picture, p.colourKey);

  texture.textureWidth = TextureSide(picture.width, ref->maxTextureWidth);
  texture.textureHeight = TextureSide(picture.height, ref->maxTextureHeight);
  texture.kind = TEXTURE_KIND_PICTURE;
  texture.format = FormatForMode(*ref, mode);
  texture.managed = 1;
  const DSTextureLayout layout = LayOutTexture(picture, texture.textureWidth, texture.textureHeight, mode, p);
  if (!UploadLayout(*ref->device, texture, layout, p.levels)) return false;
  texture.oneToOne = layout.oneToOne;
  texture.uScale = layout.uScale;
  texture.vScale = layout.vScale;
  return true;
}

bool CreateRenderTargetTexture(CTexture& texture) {
  const CDSRefDevice* ref = RefOf(texture);
  if (!ref) return false;
  texture.imageInfo = DSImageInfo{kRenderTargetWidth, kRenderTargetHeight, 32, 1, ref->textureFormat2,
                                  kUnknownResource, kUnknownResource};
  texture.textureWidth = TextureSide(kRenderTargetWidth, ref->maxTextureWidth);
  texture.textureHeight = TextureSide(kRenderTargetHeight, ref->maxTextureHeight);
  texture.kind = TEXTURE_KIND_RENDER_TARGET;
  texture.format = ref->textureFormat;
  texture.managed = 0;
  plat::GlDevice& device = *ref->device;
  const bool made =
      device.CreateTexture(texture.textureWidth, texture.textureHeight, 1, 0, texture.format,
                           plat::D3DPOOL_SYSTEMMEM, &texture.twin) >= 0 &&
      device.CreateTexture(texture.textureWidth, texture.textureHeight, 1, plat::D3DUSAGE_RENDERTARGET,
                           texture.format, plat::D3DPOOL_DEFAULT, &texture.texture) >= 0;
  if (!made) {
    texture.twin.reset();
    texture.texture.reset();
    return false;
  }
  texture.uScale = 1.0f / static_cast<float>(texture.textureWidth);
  texture.vScale = 1.0f / static_cast<float>(texture.textureHeight);
  return true;
}

bool LoadTextureFile(const char* name, DSTextureHandle& out, uint32_t mode, const DSTextureLoadParam* param) {
  CDS_Texture* object = CreateTextureObject();
  if (!object) return Fail(out);
  std::unique_ptr<CDS_Texture> owned(object);
  if (!name || !*name) return Fail(out);
  FileDataPtr bytes = ReadPictureFile(name);
  if (!bytes || !bytes->data) return Fail(out);
  owned->texture.reset();
  const bool made = CreateTextureFromMemory(*owned, param, mode, bytes->data, bytes->size);
  bytes.reset();
  if (!made) return Fail(out);
  out = DSTextureHandle(owned.release());
  return true;
}

bool LoadTextureMemory(DSTextureHandle& out, const uint8_t* bytes, size_t size, const DSTextureLoadParam* param) {
  CDS_Texture* object = CreateTextureObject();
  if (!object) return Fail(out);
  std::unique_ptr<CDS_Texture> owned(object);
  if (!CreateTextureFromMemory(*owned, param, 0, bytes, size)) return Fail(out);
  out = DSTextureHandle(owned.release());
  return true;
}

bool LoadTextureMemoryDefault(const uint8_t* bytes, size_t size, DSTextureHandle& out) {
  return LoadTextureMemory(out, bytes, size, &kDefaultTextureLoadParam);
}

bool MakeRenderTargetTexture(DSTextureHandle& out) {
  CDS_Texture* object = CreateTextureObject();
  if (!object) return Fail(out);
  CreateRenderTargetTexture(*object);
  out = DSTextureHandle(object);
  return true;
}

int LoadTextureList(std::vector<DSTextureHandle>& out, const DSTextureListRow* rows) {
  int n = 0;
  while (rows && n < 1000 && rows[n].name) ++n;
  out.clear();
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    LoadTextureFile(rows[i].name, out[static_cast<size_t>(i)], rows[i].mode, &kDefaultTextureLoadParam);
  }
  return n;
}

int LoadTextureSeries(std::vector<DSTextureHandle>& out, const char* pattern, int count) {
  out.clear();
  if (!pattern || !*pattern || count <= 0) return 0;
  out.resize(static_cast<size_t>(count));
  size_t loaded = 0;
  for (int i = 0; i < count; ++i) {
    char name[512];
    std::snprintf(name, sizeof name, pattern, i);
    if (LoadTextureFile(name, out[loaded], 0, &kDefaultTextureLoadParam)) ++loaded;
  }
  out.resize(loaded);
  return static_cast<int>(loaded);
}
