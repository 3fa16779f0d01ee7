#pragma once
// Picture files in memory (BMP including 1-bit, JPEG including CMYK and YCCK, TGA, PNG)
// decoded to A8R8G8B8, and the resampling the texture loader uses to fit a picture into a
// surface.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// File formats, numbered as the image-information record of the cabinet's picture library.
enum class PictureFormat : uint32_t { Bmp = 0, Jpeg = 1, Tga = 2, Png = 3 };

// Pictures wider or higher than this are refused before their pixels are allocated.
constexpr uint32_t kMaxPictureSide = 8192;

struct PictureInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;         // always 1 for flat pictures
  uint32_t bitsPerPixel = 0;  // as stored in the file
  PictureFormat format = PictureFormat::Bmp;
};

// Pixels as 0xAARRGGBB words (in memory B, G, R, A), top row first.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb;

  uint32_t At(uint32_t x, uint32_t y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// The size and kind from the file's header alone; false when the bytes are no picture of a
// known kind or its size is 0 or above kMaxPictureSide.
bool GetPictureInfo(const uint8_t* bytes, size_t size, PictureInfo& info);
// The same whatever the size the header declares: false only for no picture of a known kind
// or a size of 0.
bool GetDeclaredPictureInfo(const uint8_t* bytes, size_t size, PictureInfo& info);

// What the fourth bytes of a 32-bit BMP without an alpha mask in its header hold.
enum class BmpPadding {
  Ignored,       // padding, as in a BMP file: the picture is opaque
  AlphaWhenSet,  // alpha, unless every one is 0 (the BMPs the program makes of PIC pictures)
};

// Decodes the whole picture; false on any error (the output is then empty), a picture cut
// short among them, whose rest its library would fill in. Every input ends in a picture or a
// refusal, at a memory cost of the picture's pixels and a small bound.
// Pictures without an alpha channel come out opaque; a grey or colour PNG's transparent colour
// (tRNS) is transparent; a 32-bit BMP keeps alpha only by its header's alpha mask (or as
// `padding` says), and one whose alpha is all 0 is opaque; a TGA as DecodeTga reads it.
bool DecodePicture(const uint8_t* bytes, size_t size, Picture& out, BmpPadding padding = BmpPadding::Ignored);

enum class ResampleFilter { Point, Linear };

// The picture resampled to w x h (point: nearest texel; linear: bilinear between texel centres).
Picture Resample(const Picture& src, uint32_t w, uint32_t h, ResampleFilter filter);

// Writes a PNG file (for tests and tools that look at rendered frames).
bool SavePicturePng(const Picture& pic, const char* hostPath);

}  // namespace plat
