#pragma once
// The decoders behind DecodePicture for the formats read by a library of their own. Each ends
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
// Read to the end marker: a file whose data ends before it is refused; bytes after it are not
// read.
bool DecodeJpeg(const uint8_t* bytes, size_t size, Picture& out);

}  // namespace plat
