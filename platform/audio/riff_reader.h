#pragma once
// Chunk-level reading of a RIFF image held in memory: descend into a chunk (searching by id
// or form type from the current position), ascend past it, read bytes. The caller's bytes are
// only read, never copied. Every chunk's size is cut to what the image (and its parent chunk)
// really holds, so a damaged size can never reach past the bytes.
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

struct RiffChunk {
  uint32_t id = 0;
  uint32_t size = 0;        // data bytes (without the 8-byte header), bounded by the image
  uint32_t formType = 0;    // "RIFF"/"LIST" only
  uint32_t dataOffset = 0;  // offset of the data in the image
};

enum class RiffFind {
  Chunk,  // the next chunk with the given id
  Riff,   // the next "RIFF" chunk with the given form type
  Any,    // the next chunk whatever its id
};

class RiffReader {
 public:
  bool Open(const uint8_t* bytes, size_t size);
  void Close();

  // Searches from the current position up to the end of `parent` (or of the image) for a
  // chunk matching `find` and `key` (its id, or its form type for Riff). On success the
  // position is the chunk's data (after the form type for RIFF/LIST chunks).
  bool Descend(RiffChunk* out, const RiffChunk* parent, RiffFind find, uint32_t key = 0);
  // Moves to the end of the chunk (with its pad byte).
  bool Ascend(const RiffChunk& chunk);
  // Reads up to n bytes from the position; the count read (0 at the end).
  size_t Read(void* dst, size_t n);
  uint32_t Position() const { return pos_; }
  bool Seek(uint32_t pos);

 private:
  const uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
  uint32_t pos_ = 0;
};

}  // namespace plat
