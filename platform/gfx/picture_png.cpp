#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gfx/picture_codecs.h"

namespace plat {
namespace {

// Ancillary chunks the pictures need none of; they are skipped as they are read. Longer
// chunks than this are no picture's: the decode fails before reading them.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxPngStoredChunks = 64;
const png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0"
                                  "sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";

struct MemorySource {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
};

// Asking for bytes past the end is an error: the decoder never waits for more.
void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (n > source->size - source->pos) png_error(png, "read past the end of the data");
  std::memcpy(out, source->bytes + source->pos, n);
  source->pos += n;
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Every libpng call of a decode; an error jumps back to DecodePng's setjmp, so this frame holds
// no object with a destructor.
bool ReadPng(png_structp png, png_infop info, MemorySource& source, Picture& out, std::vector<png_bytep>& rows) {
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, kMaxPngStoredChunks);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, sizeof kSkippedChunks / 5);
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);

  png_set_expand(png);  // palette to RGB, grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);  // B, G, R, A in memory: 0xAARRGGBB words
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide || png_get_rowbytes(png, info) != w * 4u)
    return false;
  try {
    out.argb.resize(static_cast<size_t>(w) * h);
    rows.resize(h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.width = w;
  out.height = h;
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(&out.argb[static_cast<size_t>(y) * w]);
  png_read_image(png, rows.data());
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* bytes, size_t size, Picture& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemorySource source{bytes, size, 0};
  std::vector<png_bytep> rows;
  bool read = false;
  if (setjmp(png_jmpbuf(png)) == 0) read = ReadPng(png, info, source, out, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return read;
}

}  // namespace plat
