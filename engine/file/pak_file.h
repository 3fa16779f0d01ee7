#pragma once
// "DSPK" packs: a whole file held in memory, checked with two CRC-32 values, whose entries are
// found by the CRC-32 of their normalised name (or by index) and served as views of the image.
//
// File layout (little-endian u32, offsets from the start of the file): a 32-byte header, then
// `count` 80-byte directory entries, then the data block. Entries with the same name CRC stand
// next to each other, which lookup relies on.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/file/file_data.h"
#include "platform/os/crc32.h"

static_assert(std::endian::native == std::endian::little, "pack records are read in place");

struct DSPakHeader {
  uint32_t magic;       // "DSPK"
  uint32_t version;     // 0
  uint32_t count;       // directory entries
  uint32_t dataOffset;  // start of the data block, after the directory
  uint32_t dataSize;
  uint32_t dataCrc;     // CRC-32 of the data block
  uint32_t allCrc;      // CRC-32 of the data block followed by the directory
  uint32_t reserved;
};
static_assert(sizeof(DSPakHeader) == 32);
static_assert(offsetof(DSPakHeader, count) == 8);
static_assert(offsetof(DSPakHeader, dataOffset) == 12);
static_assert(offsetof(DSPakHeader, dataSize) == 16);
static_assert(offsetof(DSPakHeader, dataCrc) == 20);
static_assert(offsetof(DSPakHeader, allCrc) == 24);

struct DSPakEntry {
  char name[64];     // normalised name, zero-terminated
  uint32_t nameCrc;  // CRC-32 of the name's bytes
  uint32_t reserved;
  uint32_t offset;   // from the start of the file
  uint32_t size;
};
static_assert(sizeof(DSPakEntry) == 80);
static_assert(offsetof(DSPakEntry, nameCrc) == 64);
static_assert(offsetof(DSPakEntry, offset) == 72);
static_assert(offsetof(DSPakEntry, size) == 76);

constexpr uint32_t kPakMagic = 0x4B505344;  // the bytes "DSPK"
constexpr uint32_t kPakVersion = 0;
constexpr int kPakNameBuffer = 260;

// The CRC-32 register (preset 0xFFFFFFFF, inverted at the end by the caller).
inline uint32_t Crc32Update(uint32_t reg, const void* bytes, size_t length) {
  return plat::Crc32Update(reg, bytes, length);
}

// Upper-cases ASCII letters and turns '/' into '\', leaving each Shift-JIS double-byte character
// as it is. Returns the length written to out (room bytes with the terminator), or -1 when the
// name does not fit.
int NormalizePakName(char* out, const char* name, int room);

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
  // Null when the image is a whole pack, else what is wrong with it.
  const char* Check() const;

  const char* failure_ = nullptr;
  uint8_t* image_ = nullptr;
  uint32_t imageSize_ = 0;
  const DSPakHeader* header_ = nullptr;
  const DSPakEntry* directory_ = nullptr;
};
