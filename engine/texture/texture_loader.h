#pragma once
// Loading pictures into textures, from files (through the pack or from disk) or from memory,
// and the render target. Every loader stores an empty handle when it fails.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/texture/texture.h"
#include "engine/texture/texture_levels.h"
#include "platform/gfx/picture.h"

struct DSTextureListRow {
  const char* name;  // null ends the table
  uint32_t mode;
};

// The texture factory: null without a device instance.
CDS_Texture* CreateTextureObject();

bool LoadTextureFile(const char* name, DSTextureHandle& out, uint32_t mode, const DSTextureLoadParam* param);
bool LoadTextureMemory(DSTextureHandle& out, const uint8_t* bytes, size_t size, const DSTextureLoadParam* param);
bool LoadTextureMemoryDefault(const uint8_t* bytes, size_t size, DSTextureHandle& out);
bool MakeRenderTargetTexture(DSTextureHandle& out);
// Returns the number of rows; a row that fails leaves an empty handle in its place.
int LoadTextureList(std::vector<DSTextureHandle>& out, const DSTextureListRow* rows);
// Numbered files from a printf pattern; missing numbers are skipped. Returns the number loaded.
int LoadTextureSeries(std::vector<DSTextureHandle>& out, const char* pattern, int count);

// The width and height of the picture the loaders would make of `bytes`, from the headers
// alone: a complete PIC's, else the picture file's. False when a header already refuses them
// (no picture of a kind the loaders read, or larger than the largest picture they decode).
bool ReadPictureSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height);
// The same whatever the size the headers declare (a PIC's over the loaders' limit is not
// walked): false only for no picture of a kind the loaders read.
bool ReadDeclaredPictureSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height);

// The picture the loaders decode from `bytes` (PIC converted first), with its file's
// information; false when they would make no texture of it. Needs no device.
bool DecodeTexturePicture(const uint8_t* bytes, size_t size, plat::Picture& picture, plat::PictureInfo& info);

// The picture in `bytes` (PIC converted first) into `texture`'s device texture.
bool CreateTextureFromMemory(CTexture& texture, const DSTextureLoadParam* param, uint32_t mode,
                             const uint8_t* bytes, size_t size);
bool CreateRenderTargetTexture(CTexture& texture);
