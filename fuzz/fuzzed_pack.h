#pragma once
// Pack images made by a fuzzer almost never carry matching CRCs: patched, the directory and
// the entries behind the check are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/allocator.h"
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

// Opens the fuzzer's bytes as a pack (copied from g_SystemAllocator, which the pack frees);
// when the first byte is odd the CRCs are patched first. The pack's image, or null when it does
// not open.
inline const uint8_t* OpenFuzzedPack(CMEMPakFile& pak, const uint8_t* data, size_t size) {
  if (!g_SystemAllocator) g_SystemAllocator = new G_SYSTEM_ALLOCATOR;
  if (size > (1u << 24)) return nullptr;
  auto* image = static_cast<uint8_t*>(g_SystemAllocator->Alloc(size ? size : 1, -1));
  if (size) std::memcpy(image, data, size);
  if (size && (data[0] & 1)) {
    image[0] = 'D';
    PatchCrcs(image, size);
  }
  return pak.OpenImage(image, static_cast<uint32_t>(size)) ? image : nullptr;
}

}  // namespace fuzzpak
