#pragma once
// Pack images made by a fuzzer almost never carry matching CRCs: patched, the directory and
// the entries behind the check are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/allocator.h"
#include "engine/file/pak_file.h"

namespace fuzzpak {

// Sets the data CRC and the whole-directory CRC of an image to match its bytes.
inline void PatchCrcs(uint8_t* image, size_t size) {
  if (size < sizeof(DSPakHeader)) return;
  DSPakHeader h;
  std::memcpy(&h, image, sizeof h);
  if (uint64_t{h.dataOffset} + h.dataSize > size || PakEntryOffset(h.count) > size) return;
  const DSPakCrcs crcs = ComputePakCrcs(image);
  std::memcpy(image + offsetof(DSPakHeader, dataCrc), &crcs.dataCrc, 4);
  std::memcpy(image + offsetof(DSPakHeader, allCrc), &crcs.allCrc, 4);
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
