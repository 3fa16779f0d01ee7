// Outside bytes through the PIC converter: any input must be refused or converted, never read
// past its end, and a converted picture decodes as the texture loaders decode it. The check
// that walks the pixel data and the size the texture loaders read sees every size; only the
// conversion is kept to pictures of at most 4 M pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/picture/pic_decoder.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DSPicInfo info;
  const bool complete = CheckPic(data, size, info) != 0;
  uint32_t width = 0, height = 0;
  const bool sized = ReadPictureSize(data, size, width, height);
  const bool loadable = complete && static_cast<uint32_t>(info.width) <= plat::kMaxPictureSide &&
                        static_cast<uint32_t>(info.height) <= plat::kMaxPictureSide;
  if (loadable && (!sized || width != static_cast<uint32_t>(info.width) || height != static_cast<uint32_t>(info.height)))
    std::abort();

  // Keep inputs that would legitimately ask for gigabytes out of the fuzzer's memory limit.
  if (ParsePicHeader(data, info, size) != 0 && static_cast<uint64_t>(info.width) * info.height > (1u << 22)) return 0;
  std::vector<uint8_t> bmp;
  if (ConvertPicToBmp(data, size, bmp) != complete) std::abort();
  if (loadable) {
    plat::Picture picture;
    plat::PictureInfo decoded;
    if (!DecodeTexturePicture(data, size, picture, decoded)) std::abort();
    if (picture.width != static_cast<uint32_t>(info.width) || picture.height != static_cast<uint32_t>(info.height))
      std::abort();
  }
  return 0;
}
