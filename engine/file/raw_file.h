#pragma once
// Whole-file reading into g_SystemAllocator memory.
#include <cstdint>

#include "platform/os/files.h"

// The whole-file reader's state. Files are opened for reading only, so a read-only install runs.
class DSRawFile {
 public:
  enum : int16_t { kOk = 0, kOpenFailed = -10, kReadFailed = -20, kSizeFailed = -40 };

  bool Open(const char* path);
  // Reads the whole file, or its first `limit` bytes when 0 < limit < its size. Sets size to the
  // bytes read (0 on failure) and returns them from g_SystemAllocator, or null.
  uint8_t* ReadAll(int32_t limit);
  void Close();

  uint16_t open = 0;
  int16_t lastError = kOk;
  uint32_t position = 0;
  uint32_t size = 0;
  plat::File handle;
};

// size: in, a limit (0 or less = the whole file); out, the bytes read, 0 when nothing was read,
// -1 when the file could not be opened. The bytes come from g_SystemAllocator.
uint8_t* ReadWholeFile(const char* path, int32_t* size);
// Why a file could not be read whole, for a message: "missing", "empty" or "cannot be read".
const char* ReadFailure(const char* path);
