#include "engine/file/pak_format.h"

#include <cstring>

#include "engine/file/path_util.h"
#include "platform/os/crc32.h"

namespace {

DSPakHeader HeaderOf(const uint8_t* image) {
  DSPakHeader h;
  std::memcpy(&h, image, sizeof h);
  return h;
}

}  // namespace

uint32_t PakCrc32(const void* bytes, size_t length) { return ~plat::Crc32Update(0xFFFFFFFFu, bytes, length); }

DSPakCrcs ComputePakCrcs(const uint8_t* image) {
  const DSPakHeader h = HeaderOf(image);
  uint32_t r = plat::Crc32Update(0xFFFFFFFFu, image + h.dataOffset, h.dataSize);
  const uint32_t dataCrc = ~r;
  r = plat::Crc32Update(r, image + sizeof(DSPakHeader), size_t{h.count} * sizeof(DSPakEntry));
  return {dataCrc, ~r};
}

const char* CheckPakImage(const uint8_t* image, uint64_t size) {
  if (size < sizeof(DSPakHeader)) return "too short for a pack header";
  const DSPakHeader h = HeaderOf(image);
  if (h.magic != kPakMagic) return "bad magic";
  if (h.version != kPakVersion) return "unknown version";
  if (uint64_t{h.dataOffset} < PakEntryOffset(h.count)) return "directory runs into the data";
  if (uint64_t{h.dataOffset} + h.dataSize > size) return "too short for its data";
  const DSPakCrcs crcs = ComputePakCrcs(image);
  if (crcs.dataCrc != h.dataCrc) return "data CRC mismatch";
  return crcs.allCrc == h.allCrc ? nullptr : "directory CRC mismatch";
}

int NormalizePakName(char* out, const char* name, int room) {
  if (!name || room < 1) return -1;
  int n = 0;
  for (int i = 0; name[i]; ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    const bool pair = IsSjisLeadByte(c) && name[i + 1];
    if (n + (pair ? 2 : 1) >= room) return -1;
    if (pair) {
      out[n++] = name[i++];
      out[n++] = name[i];
    } else {
      out[n++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c == '/' ? '\\' : c));
    }
  }
  out[n] = '\0';
  return n;
}

std::string_view PakEntryName(const DSPakEntry& entry) {
  const void* zero = std::memchr(entry.name, 0, sizeof entry.name);
  return {entry.name, zero ? static_cast<size_t>(static_cast<const char*>(zero) - entry.name) : sizeof entry.name};
}

bool PakEntryInside(const DSPakEntry& entry, uint64_t size) { return uint64_t{entry.offset} + entry.size <= size; }
