#pragma once
// Pack images made by a fuzzer almost never carry matching CRCs: patched, the directory and
// the entries behind the check are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/file/pak_file.h"

namespace fuzzpak {

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Sets the data CRC and the whole-directory CRC of an image to match its bytes.
inline void PatchCrcs(uint8_t* image, size_t size) {
  if (size < 32) return;
  const uint64_t count = Load32(image + 8), offset = Load32(image + 12), length = Load32(image + 16);
  if (offset + length > size || 32 + 80 * count > size) return;
  uint32_t r = Crc32Update(0xFFFFFFFFu, image + offset, length);
  const uint32_t dataCrc = ~r;
  r = Crc32Update(r, image + 32, 80 * count);
  const uint32_t allCrc = ~r;
  std::memcpy(image + 20, &dataCrc, 4);
  std::memcpy(image + 24, &allCrc, 4);
}

}  // namespace fuzzpak
