// PIC files made in memory for the tests of the pictures' readers and of what is imported.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pictest {

// A PIC header for w x h; `packets` are 4-byte {chained, size, type, mask} records.
inline std::vector<uint8_t> PicHeader(int w, int h, const std::vector<std::array<uint8_t, 4>>& packets) {
  std::vector<uint8_t> b(104, 0);
  std::memcpy(b.data() + 88, "PICT", 4);
  b[92] = static_cast<uint8_t>(w >> 8);
  b[93] = static_cast<uint8_t>(w);
  b[94] = static_cast<uint8_t>(h >> 8);
  b[95] = static_cast<uint8_t>(h);
  for (const auto& p : packets) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A run-length PIC of w x h in one colour, one run a row: a few bytes a row whatever its width.
inline std::vector<uint8_t> RlePic(uint16_t w, uint16_t h) {
  std::vector<uint8_t> b = PicHeader(w, h, {{0, 8, 2, 0xE0}});
  for (uint16_t y = 0; y < h; ++y)
    for (int v : {128, w >> 8, w & 0xFF, 10, 20, 30}) b.push_back(static_cast<uint8_t>(v));
  return b;
}

}  // namespace pictest
