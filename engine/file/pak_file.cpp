#include "engine/file/pak_file.h"

#include <cstring>

#include "engine/core/allocator.h"
#include "engine/file/path_util.h"
#include "engine/file/raw_file.h"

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

CMEMPakFile::~CMEMPakFile() { Close(); }

void CMEMPakFile::Close() {
  if (image_ && g_SystemAllocator) g_SystemAllocator->Free(image_);
  image_ = nullptr;
  imageSize_ = 0;
  header_ = nullptr;
  directory_ = nullptr;
}

bool CMEMPakFile::Open(const char* path) {
  Close();
  if (!path || !*path) return false;
  int32_t size = 0;
  uint8_t* image = ReadWholeFile(path, &size);
  if (!image) {
    failure_ = ReadFailure(path);
    return false;
  }
  return OpenImage(image, static_cast<uint32_t>(size));
}

bool CMEMPakFile::OpenImage(uint8_t* image, uint32_t size) {
  Close();
  if (!image) return false;
  image_ = image;
  imageSize_ = size;
  header_ = reinterpret_cast<const DSPakHeader*>(image);
  directory_ = reinterpret_cast<const DSPakEntry*>(image + sizeof(DSPakHeader));
  const char* failure = size < sizeof(DSPakHeader) ? "too short for a pack header" : Check();
  if (failure) {
    Close();
    failure_ = failure;
    return false;
  }
  failure_ = nullptr;
  return true;
}

const char* CMEMPakFile::Check() const {
  const DSPakHeader& h = *header_;
  if (h.magic != kPakMagic) return "bad magic";
  if (h.version != kPakVersion) return "unknown version";
  // In 64 bits, so that no count or size can wrap around the checks.
  const uint64_t directoryEnd = sizeof(DSPakHeader) + uint64_t{h.count} * sizeof(DSPakEntry);
  if (uint64_t{h.dataOffset} < directoryEnd) return "directory runs into the data";
  if (uint64_t{h.dataOffset} + h.dataSize > imageSize_) return "too short for its data";

  uint32_t r = Crc32Update(0xFFFFFFFFu, image_ + h.dataOffset, h.dataSize);
  if (~r != h.dataCrc) return "data CRC mismatch";
  r = Crc32Update(r, directory_, size_t{h.count} * sizeof(DSPakEntry));
  return ~r == h.allCrc ? nullptr : "directory CRC mismatch";
}

int CMEMPakFile::FindIndex(const char* name) const {
  if (!name || !*name || !IsOpen()) return -1;
  char normal[kPakNameBuffer];
  const int length = NormalizePakName(normal, name, kPakNameBuffer);
  if (length <= 0) return -1;
  const uint32_t crc = ~Crc32Update(0xFFFFFFFFu, normal, static_cast<size_t>(length));

  const uint32_t count = header_->count;
  uint32_t i = 0;
  while (i < count && directory_[i].nameCrc != crc) ++i;
  // Within the run of entries that share the CRC, the first whose name matches.
  for (; i < count && directory_[i].nameCrc == crc; ++i) {
    // The stored name is compared within its field, terminated or not.
    const char* stored = directory_[i].name;
    const void* zero = std::memchr(stored, 0, sizeof directory_[i].name);
    const size_t storedLength = zero ? static_cast<size_t>(static_cast<const char*>(zero) - stored) : sizeof directory_[i].name;
    if (storedLength == static_cast<size_t>(length) && std::memcmp(stored, normal, storedLength) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

bool CMEMPakFile::Find(const char* name, DSFILE_DATA* out) const {
  const int index = FindIndex(name);
  return index >= 0 && GetEntry(static_cast<uint32_t>(index), out);
}

bool CMEMPakFile::GetEntry(uint32_t index, DSFILE_DATA* out) const {
  if (!IsOpen() || index >= header_->count) return false;
  const DSPakEntry& e = directory_[index];
  if (uint64_t{e.offset} + e.size > imageSize_) return false;
  out->data = image_ + e.offset;
  out->size = e.size;
  return true;
}
