#pragma once
// The "DSPK" pack format, for the reader (CMEMPakFile) and the writer (tools/dspk) alike.
//
// All integers are little-endian u32, offsets from the start of the file: a 32-byte header, then
// `count` 80-byte directory entries, then the data block. dataCrc is the CRC-32 of the data
// block; allCrc runs the same register on over the directory after it. Names are stored
// normalised (NormalizePakName), zero-terminated. Entries with the same name CRC stand next to
// each other, which lookup relies on: a pack looked up by name is written in name-CRC order.
//
// CRC-32 here is the common reflected one: the register preset to 0xFFFFFFFF, run with
// plat::Crc32Update, and inverted at the end.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "pack records are read and written in place");

struct DSPakHeader {
  uint32_t magic;       // kPakMagic
  uint32_t version;     // kPakVersion
  uint32_t count;       // directory entries
  uint32_t dataOffset;  // start of the data block, at least PakEntryOffset(count)
  uint32_t dataSize;    // dataOffset + dataSize lies within the file
  uint32_t dataCrc;     // CRC-32 of the data block
  uint32_t allCrc;      // CRC-32 of the data block followed by the directory
  uint32_t reserved;    // 0, not read
};
static_assert(sizeof(DSPakHeader) == 32);
static_assert(offsetof(DSPakHeader, version) == 4);
static_assert(offsetof(DSPakHeader, count) == 8);
static_assert(offsetof(DSPakHeader, dataOffset) == 12);
static_assert(offsetof(DSPakHeader, dataSize) == 16);
static_assert(offsetof(DSPakHeader, dataCrc) == 20);
static_assert(offsetof(DSPakHeader, allCrc) == 24);

struct DSPakEntry {
  char name[64];      // normalised name, zero-terminated
  uint32_t nameCrc;   // CRC-32 of the name's bytes, without the terminator
  uint32_t reserved;  // 0, not read
  uint32_t offset;    // from the start of the file
  uint32_t size;
};
static_assert(sizeof(DSPakEntry) == 80);
static_assert(offsetof(DSPakEntry, nameCrc) == 64);
static_assert(offsetof(DSPakEntry, offset) == 72);
static_assert(offsetof(DSPakEntry, size) == 76);

constexpr uint32_t kPakMagic = 0x4B505344;  // the bytes "DSPK"
constexpr uint32_t kPakVersion = 0;
// The longest name an entry holds, without its terminator.
constexpr size_t kPakMaxNameBytes = sizeof(DSPakEntry::name) - 1;

// Where directory entry `index` starts; for the count, where the directory ends (in 64 bits, so
// that no count wraps).
constexpr uint64_t PakEntryOffset(uint64_t index) { return sizeof(DSPakHeader) + index * sizeof(DSPakEntry); }

// CRC-32 of the bytes: an entry's nameCrc.
uint32_t PakCrc32(const void* bytes, size_t length);

struct DSPakCrcs {
  uint32_t dataCrc;
  uint32_t allCrc;
};
// Both CRCs of an image, over the data block and the directory its header gives; both must lie
// inside the image.
DSPakCrcs ComputePakCrcs(const uint8_t* image);

// Null when the image of `size` bytes is a whole pack (header, sizes and both CRCs), else what
// is wrong with it, as a short phrase ("bad magic", ...).
const char* CheckPakImage(const uint8_t* image, uint64_t size);

// Upper-cases ASCII letters and turns '/' into '\', leaving each Shift-JIS double-byte character
// as it is. Returns the length written to out (room bytes with the terminator), or -1 when the
// name does not fit.
int NormalizePakName(char* out, const char* name, int room);

// The name an entry stores, up to its terminator or the end of its field.
std::string_view PakEntryName(const DSPakEntry& entry);
// Whether the entry's bytes lie inside an image of `size` bytes.
bool PakEntryInside(const DSPakEntry& entry, uint64_t size);
