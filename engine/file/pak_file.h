#pragma once
// "DSPK" packs (engine/file/pak_format.h): a whole file held in memory, checked with two CRC-32
// values, whose entries are found by the CRC-32 of their normalised name (or by index) and
// served as views of the image.
#include <cstdint>

#include "engine/file/file_data.h"
#include "engine/file/pak_format.h"

// The buffer a name looked up is normalised into.
constexpr int kPakNameBuffer = 260;

class CMEMPakFile {
 public:
  CMEMPakFile() = default;
  CMEMPakFile(const CMEMPakFile&) = delete;
  CMEMPakFile& operator=(const CMEMPakFile&) = delete;
  virtual ~CMEMPakFile();

  // Reads and checks the whole file; on failure the pack is left closed.
  bool Open(const char* path);
  // Takes a pack image from g_SystemAllocator and checks it; on failure it is freed.
  bool OpenImage(uint8_t* image, uint32_t size);
  void Close();
  bool IsOpen() const { return image_ != nullptr; }
  // Why the last Open or OpenImage failed, as a short phrase ("missing", "bad magic", ...);
  // null after a success.
  const char* Failure() const { return failure_; }
  uint32_t Count() const { return header_ ? header_->count : 0; }

  // Index of the entry with this name (normalised first), or -1.
  int FindIndex(const char* name) const;
  bool Find(const char* name, DSFILE_DATA* out) const;
  // False when closed, past the end, or the entry's bytes do not lie inside the file.
  bool GetEntry(uint32_t index, DSFILE_DATA* out) const;

 private:
  const char* failure_ = nullptr;
  uint8_t* image_ = nullptr;
  uint32_t imageSize_ = 0;
  const DSPakHeader* header_ = nullptr;
  const DSPakEntry* directory_ = nullptr;
};
