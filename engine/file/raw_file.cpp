#include "engine/file/raw_file.h"

#include <cstdint>
#include <limits>

#include "engine/core/allocator.h"

bool DSRawFile::Open(const char* path) {
  Close();
  if (!path || !handle.Open(path, plat::OpenMode::Read)) {
    lastError = kOpenFailed;
    return false;
  }
  open = 1;
  lastError = kOk;
  return true;
}

uint8_t* DSRawFile::ReadAll(int32_t limit) {
  size = 0;
  const int64_t fileSize = handle.Size();
  if (fileSize < 0) {
    lastError = kSizeFailed;
    return nullptr;
  }
  // Sizes travel as signed 32-bit values: a larger file is read as nothing.
  if (fileSize > std::numeric_limits<int32_t>::max()) return nullptr;
  uint32_t want = static_cast<uint32_t>(fileSize);
  if (limit > 0 && static_cast<uint32_t>(limit) < want) want = static_cast<uint32_t>(limit);
  if (want == 0) return nullptr;
  if (!handle.Seek(0)) {
    lastError = kSizeFailed;
    return nullptr;
  }
  position = 0;
  if (!g_SystemAllocator) return nullptr;
  auto* bytes = static_cast<uint8_t*>(g_SystemAllocator->Alloc(want, -1));
  if (!bytes) return nullptr;
  if (!handle.ReadAll(bytes, want)) {
    lastError = kReadFailed;
    g_SystemAllocator->Free(bytes);
    return nullptr;
  }
  position = want;
  size = want;
  return bytes;
}

void DSRawFile::Close() {
  handle.Close();
  open = 0;
  position = 0;
}

uint8_t* ReadWholeFile(const char* path, int32_t* size) {
  const int32_t limit = size ? *size : 0;
  DSRawFile file;
  if (!file.Open(path)) {
    if (size) *size = -1;
    return nullptr;
  }
  uint8_t* bytes = file.ReadAll(limit);
  file.Close();
  if (size) *size = bytes ? static_cast<int32_t>(file.size) : 0;
  return bytes;
}

const char* ReadFailure(const char* path) {
  if (!plat::FileExists(path)) return "missing";
  return plat::FileSize(path) == 0 ? "empty" : "cannot be read";
}
