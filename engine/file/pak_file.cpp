#include "engine/file/pak_file.h"

#include <string_view>

#include "engine/core/allocator.h"
#include "engine/file/raw_file.h"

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
  if (const char* failure = CheckPakImage(image, size)) {
    Close();
    failure_ = failure;
    return false;
  }
  header_ = reinterpret_cast<const DSPakHeader*>(image);
  directory_ = reinterpret_cast<const DSPakEntry*>(image + sizeof(DSPakHeader));
  failure_ = nullptr;
  return true;
}

int CMEMPakFile::FindIndex(const char* name) const {
  if (!name || !*name || !IsOpen()) return -1;
  char normal[kPakNameBuffer];
  const int length = NormalizePakName(normal, name, kPakNameBuffer);
  if (length <= 0) return -1;
  const std::string_view normalName(normal, static_cast<size_t>(length));
  const uint32_t crc = PakCrc32(normal, normalName.size());

  const uint32_t count = header_->count;
  uint32_t i = 0;
  while (i < count && directory_[i].nameCrc != crc) ++i;
  // Within the run of entries that share the CRC, the first whose name matches.
  for (; i < count && directory_[i].nameCrc == crc; ++i)
    if (PakEntryName(directory_[i]) == normalName) return static_cast<int>(i);
  return -1;
}

bool CMEMPakFile::Find(const char* name, DSFILE_DATA* out) const {
  const int index = FindIndex(name);
  return index >= 0 && GetEntry(static_cast<uint32_t>(index), out);
}

bool CMEMPakFile::GetEntry(uint32_t index, DSFILE_DATA* out) const {
  if (!IsOpen() || index >= header_->count) return false;
  const DSPakEntry& e = directory_[index];
  if (!PakEntryInside(e, imageSize_)) return false;
  out->data = image_ + e.offset;
  out->size = e.size;
  return true;
}
