#pragma once
// The decoders behind DecodePicture for the formats not read through SDL_image. Each ends
// on every input, with the whole picture or false (the output then unspecified), and holds no
// more memory than the picture's pixels and a small bound.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/picture.h"

namespace plat {

// Any PNG: palette, grey and 16-bit pictures expanded; a transparent colour (tRNS) becomes
// alpha 0; ancillary chunks other than tRNS are skipped unread.
bool DecodePng(const uint8_t* bytes, size_t size, Picture& out);

// Baseline and progressive JPEG in grey, YCbCr, RGB, CMYK and YCCK; CMYK and YCCK converted
// as the common image tools convert them, the Adobe marker saying the samples are inverted.
// Read to the end marker: a file whose data ends before it, or a scan whose coded data a
// marker cuts off, is refused; bytes after the end marker are not read.
bool DecodeJpeg(const uint8_t* bytes, size_t size, Picture& out);

// The kind and size a TGA header declares. TGA has no signature: false unless the header
// describes a picture the format defines (image type 1, 2, 3, 9, 10 or 11 with a depth of its
// type).
bool GetTgaInfo(const uint8_t* bytes, size_t size, PictureInfo& info);

// Every TGA the format defines: colour-mapped (8 or 16-bit indices into a map of 15, 16, 24 or
// 32-bit entries, from its first entry index), true colour of 15, 16, 24 and 32 bits, grey of
// 8 bits and grey with alpha of 16, raw or run-length, in any of the four row orders. 5-bit
// channels over the whole 0..255 range; alpha as the pixels store it, settled by the TGA 2.0
// extension area's attributes type where there is one, and opaque where every alpha is 0.
bool DecodeTga(const uint8_t* bytes, size_t size, Picture& out);

}  // namespace plat
