#include "platform/gfx/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/gfx/picture_codecs.h"

namespace plat {
namespace {

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool PngInfo(const uint8_t* b, size_t n, PictureInfo& info) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n < 33 || std::memcmp(b, kSig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  info.format = PictureFormat::Png;
  info.width = Be32(b + 16);
  info.height = Be32(b + 20);
  static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  info.bitsPerPixel = b[24] * (b[25] < 7 ? kChannels[b[25]] : 0);
  return true;
}

bool JpegInfo(const uint8_t* b, size_t n, PictureInfo& info) {
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  size_t pos = 2;
  while (pos + 4 <= n) {
    if (b[pos] != 0xFF) {  // bytes between segments, which libjpeg passes over as well
      ++pos;
      continue;
    }
    const uint8_t marker = b[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x00) {  // a stuffed zero, no marker: libjpeg discards the pair
      pos += 2;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      pos += 2;
      continue;
    }
    const size_t len = Be16(b + pos + 2);
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (len < 8 || pos + 2 + 8 > n) return false;
      info.format = PictureFormat::Jpeg;
      info.height = Be16(b + pos + 5);
      info.width = Be16(b + pos + 7);
      info.bitsPerPixel = 8u * b[pos + 9];
      return true;
    }
    if (marker == 0xD9 || marker == 0xDA || len < 2) return false;  // no frame header before the scan
    pos += 2 + len;
  }
  return false;
}

bool BmpInfo(const uint8_t* b, size_t n, PictureInfo& info) {
  if (n < 26 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t header = Le32(b + 14);
  info.format = PictureFormat::Bmp;
  if (header == 12) {
    info.width = Le16(b + 18);
    info.height = Le16(b + 20);
    info.bitsPerPixel = Le16(b + 24);
    return true;
  }
  if (header < 40 || n < 30) return false;
  const auto w = static_cast<int32_t>(Le32(b + 18));
  const auto h = static_cast<int32_t>(Le32(b + 22));  // negative: rows top-down
  if (w <= 0 || h == 0 || h == INT32_MIN) return false;
  info.width = static_cast<uint32_t>(w);
  info.height = static_cast<uint32_t>(h < 0 ? -h : h);
  info.bitsPerPixel = Le16(b + 28);
  return true;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// BMP, which SDL_image reads right but for a 32-bit BMP's alpha (SetBmpAlpha).
bool DecodeBmp(const uint8_t* bytes, size_t size, const PictureInfo& info, Picture& out) {
  if (size > static_cast<size_t>(INT32_MAX)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return false;
  SurfacePtr loaded(IMG_LoadTyped_RW(rw, 1, "BMP"));
  if (!loaded) return false;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  loaded.reset();
  if (!argb || argb->w <= 0 || argb->h <= 0) return false;
  const auto w = static_cast<uint32_t>(argb->w);
  const auto h = static_cast<uint32_t>(argb->h);
  if (w != info.width || h != info.height) return false;
  out.width = w;
  out.height = h;
  out.argb.resize(static_cast<size_t>(w) * h);
  SDL_LockSurface(argb.get());
  for (uint32_t y = 0; y < h; ++y) {
    std::memcpy(&out.argb[static_cast<size_t>(y) * w], static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                w * 4u);
  }
  SDL_UnlockSurface(argb.get());
  return true;
}

// The alpha mask of a BMP's bit fields, which info headers of 56 bytes or more hold; 0 for none.
uint32_t BmpAlphaMask(const uint8_t* b, size_t n) {
  constexpr uint32_t kBiBitfields = 3;
  if (n < 70 || Le32(b + 14) < 56 || Le32(b + 30) != kBiBitfields) return 0;
  return Le32(b + 66);
}

// A 32-bit BMP is opaque unless its header names an alpha mask (or `padding` makes its fourth
// bytes alpha); alpha that is 0 throughout is no alpha either.
void SetBmpAlpha(const uint8_t* bytes, size_t size, BmpPadding padding, Picture& pic) {
  const bool alpha = BmpAlphaMask(bytes, size) != 0 || padding == BmpPadding::AlphaWhenSet;
  const bool allZero = std::none_of(pic.argb.begin(), pic.argb.end(), [](uint32_t p) { return (p >> 24) != 0; });
  if (alpha && !allZero) return;
  for (uint32_t& p : pic.argb) p |= 0xFF000000u;
}

float Channel(uint32_t p, int shift) { return static_cast<float>((p >> shift) & 0xFF); }

uint32_t Bilinear(const Picture& s, float fx, float fy) {
  fx = std::clamp(fx, 0.0f, static_cast<float>(s.width - 1));
  fy = std::clamp(fy, 0.0f, static_cast<float>(s.height - 1));
  const auto x0 = static_cast<uint32_t>(fx);
  const auto y0 = static_cast<uint32_t>(fy);
  const uint32_t x1 = std::min(x0 + 1, s.width - 1);
  const uint32_t y1 = std::min(y0 + 1, s.height - 1);
  const float ax = fx - static_cast<float>(x0);
  const float ay = fy - static_cast<float>(y0);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float top = Channel(s.At(x0, y0), shift) * (1 - ax) + Channel(s.At(x1, y0), shift) * ax;
    const float bottom = Channel(s.At(x0, y1), shift) * (1 - ax) + Channel(s.At(x1, y1), shift) * ax;
    const auto v = static_cast<uint32_t>(std::lround(top * (1 - ay) + bottom * ay));
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

}  // namespace

bool GetDeclaredPictureInfo(const uint8_t* bytes, size_t size, PictureInfo& info) {
  info = PictureInfo{};
  if (!bytes) return false;
  const bool known = PngInfo(bytes, size, info) || JpegInfo(bytes, size, info) ||
                     BmpInfo(bytes, size, info) || GetTgaInfo(bytes, size, info);
  return known && info.width > 0 && info.height > 0;
}

bool GetPictureInfo(const uint8_t* bytes, size_t size, PictureInfo& info) {
  return GetDeclaredPictureInfo(bytes, size, info) && info.width <= kMaxPictureSide &&
         info.height <= kMaxPictureSide;
}

bool DecodePicture(const uint8_t* bytes, size_t size, Picture& out, BmpPadding padding) {
  out = Picture{};
  PictureInfo info;
  if (!GetPictureInfo(bytes, size, info)) return false;
  bool decoded = false;
  switch (info.format) {
    case PictureFormat::Png: decoded = DecodePng(bytes, size, out); break;
    case PictureFormat::Jpeg: decoded = DecodeJpeg(bytes, size, out); break;
    case PictureFormat::Bmp: decoded = DecodeBmp(bytes, size, info, out); break;
    case PictureFormat::Tga: decoded = DecodeTga(bytes, size, out); break;
  }
  if (!decoded || out.width != info.width || out.height != info.height) {
    out = Picture{};
    return false;
  }
  if (info.format == PictureFormat::Bmp && info.bitsPerPixel == 32) SetBmpAlpha(bytes, size, padding, out);
  return true;
}

Picture Resample(const Picture& src, uint32_t w, uint32_t h, ResampleFilter filter) {
  Picture out;
  out.width = w;
  out.height = h;
  out.argb.resize(static_cast<size_t>(w) * h);
  if (src.width == 0 || src.height == 0) return out;
  const float sx = static_cast<float>(src.width) / static_cast<float>(w);
  const float sy = static_cast<float>(src.height) / static_cast<float>(h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) * sx;
      const float fy = (static_cast<float>(y) + 0.5f) * sy;
      uint32_t p;
      if (filter == ResampleFilter::Point) {
        p = src.At(std::min(static_cast<uint32_t>(fx), src.width - 1), std::min(static_cast<uint32_t>(fy), src.height - 1));
      } else {
        p = Bilinear(src, fx - 0.5f, fy - 0.5f);
      }
      out.argb[static_cast<size_t>(y) * w + x] = p;
    }
  }
  return out;
}

bool SavePicturePng(const Picture& pic, const char* hostPath) {
  if (pic.argb.empty()) return false;
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pic.argb.data()), static_cast<int>(pic.width),
                                                  static_cast<int>(pic.height), 32, static_cast<int>(pic.width * 4),
                                                  SDL_PIXELFORMAT_ARGB8888));
  return s && IMG_SavePNG(s.get(), hostPath) == 0;
}

}  // namespace plat
