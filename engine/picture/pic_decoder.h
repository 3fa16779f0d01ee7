#pragma once
// Pictures in the PIC format (a 104-byte header, one or two channel packets, then run-length
// or raw scanlines, all big-endian), converted to a 32-bit BMP image in memory so that the
// texture loader can read them like any other picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/picture/image_buf.h"

struct DSPicInfo {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t colourType = 0;  // 0 raw, anything else run-length
  uint8_t alphaType = 0;
  bool hasAlpha = false;
};

enum class PicChannel { Colour, Alpha };

// A bounded cursor over the PIC bytes: every read is checked against the end.
struct PicReader {
  const uint8_t* data;
  size_t size;
  size_t pos;

  bool Has(size_t n) const { return n <= size - pos; }
};

// The offset of the pixel data (108 or 112), 0 when the bytes are not an accepted PIC.
size_t ParsePicHeader(const uint8_t* bytes, DSPicInfo& info, size_t size);

// The offset of the pixel data of an accepted PIC whose pixel data is all there (walked, not
// stored: nothing is allocated), 0 otherwise. Such a PIC is what DecodePic decodes.
size_t CheckPic(const uint8_t* bytes, size_t size, DSPicInfo& info);

// Decodes one channel of one scanline into `row` (B, G, R, A per pixel; null: only walk the
// data). False when the data ends before the row is complete.
bool DecodePicRleRow(PicReader& in, uint8_t* row, int width, PicChannel channel);

// The whole picture into a 32-bit bottom-up buffer. False for anything that is not a complete,
// accepted PIC.
bool DecodePic(const uint8_t* bytes, DSImageBuf& buf, size_t size);

// PIC bytes to a BMP file image. On failure `bmp` is left empty and nothing stays allocated.
bool ConvertPicToBmp(const uint8_t* bytes, size_t size, std::vector<uint8_t>& bmp);
