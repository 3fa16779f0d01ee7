// Picture files for the tests of the decoder and of what is imported: those other tools made
// (tests/fixtures/pictures, make.sh there), and the same files as a copy broken off part-way
// or a careless tool leaves them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pictest {

inline std::vector<uint8_t> MadePicture(const std::string& name) {
  std::ifstream in(std::string(BRG_SOURCE_DIR) + "/tests/fixtures/pictures/" + name, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.empty()) ADD_FAILURE() << "no fixture " << name << " (tests/fixtures/pictures/make.sh makes it)";
  return bytes;
}

// The first n bytes (all of them when there are fewer).
inline std::vector<uint8_t> FirstBytes(const std::vector<uint8_t>& bytes, size_t n) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size()))};
}

inline std::vector<uint8_t> FirstHalf(const std::vector<uint8_t>& bytes) { return FirstBytes(bytes, bytes.size() / 2); }

// A JPEG broken off where its first scan's data ends: at the first marker after the scan's
// header (0xFF followed by neither a stuffed 0 nor a restart number).
inline std::vector<uint8_t> UpToTheSecondScan(const std::vector<uint8_t>& jpeg) {
  auto length = [&jpeg](size_t at) { return size_t{2} + (jpeg[at + 2] << 8 | jpeg[at + 3]); };
  size_t pos = 2;  // the segments before the first scan
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) pos += length(pos);
  if (pos + 4 > jpeg.size() || jpeg[pos] != 0xFF) {
    ADD_FAILURE() << "a JPEG without a scan";
    return jpeg;
  }
  pos += length(pos);  // the scan's header
  auto marker = [&jpeg](size_t at) {
    return jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7);
  };
  while (pos + 1 < jpeg.size() && !marker(pos)) ++pos;
  if (pos + 2 >= jpeg.size()) ADD_FAILURE() << "a JPEG of one scan";
  return FirstBytes(jpeg, pos);
}

inline bool EndsInEndMarker(const std::vector<uint8_t>& jpeg) {
  return jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xFF && jpeg[jpeg.size() - 1] == 0xD9;
}

// Without the last two bytes, its end marker (EOI).
inline std::vector<uint8_t> WithoutTheEndMarker(const std::vector<uint8_t>& jpeg) {
  if (!EndsInEndMarker(jpeg)) ADD_FAILURE() << "a JPEG that does not end in its end marker";
  return FirstBytes(jpeg, jpeg.size() - 2);
}

// Zero bytes between the data and the end marker, as some cameras write: libjpeg warns of
// "extraneous bytes before marker 0xd9" (those its reading ahead has not taken) and reads on.
inline std::vector<uint8_t> WithPaddingBeforeTheEndMarker(std::vector<uint8_t> jpeg) {
  if (!EndsInEndMarker(jpeg)) {
    ADD_FAILURE() << "a JPEG that does not end in its end marker";
    return jpeg;
  }
  jpeg.insert(jpeg.end() - 2, 16, 0x00);
  return jpeg;
}

// Bytes after the first segment behind the start marker, that no segment holds.
inline std::vector<uint8_t> WithBytesAfterTheFirstSegment(std::vector<uint8_t> jpeg, const std::vector<uint8_t>& bytes) {
  if (jpeg.size() < 6 || jpeg[2] != 0xFF) {
    ADD_FAILURE() << "a JPEG without a segment after its start marker";
    return jpeg;
  }
  const size_t end = 4 + (jpeg[4] << 8 | jpeg[5]);
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(end, jpeg.size())), bytes.begin(), bytes.end());
  return jpeg;
}

// Zero bytes there, as a camera whose segment lengths fall short of what it writes leaves them:
// libjpeg warns of extraneous bytes before the next marker and reads on.
inline std::vector<uint8_t> WithPaddingAfterTheFirstSegment(std::vector<uint8_t> jpeg) {
  return WithBytesAfterTheFirstSegment(std::move(jpeg), std::vector<uint8_t>(16, 0x00));
}

// The first n bytes closed by an end marker, as a file put back together from part of a copy.
inline std::vector<uint8_t> CutAndClosed(const std::vector<uint8_t>& jpeg, size_t n) {
  std::vector<uint8_t> bytes = FirstBytes(jpeg, n);
  bytes.push_back(0xFF);
  bytes.push_back(0xD9);
  return bytes;
}

// Where the k-th restart marker (RST0..RST7, k from 1) of a JPEG begins.
inline size_t RestartMarker(const std::vector<uint8_t>& jpeg, int k) {
  for (size_t at = 2; at + 1 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7 && --k == 0) return at;
  }
  ADD_FAILURE() << "a JPEG with fewer restart markers";
  return jpeg.size();
}

// Bytes after the end marker, as tools that append their own data write them.
inline std::vector<uint8_t> WithBytesAfterTheEnd(std::vector<uint8_t> bytes) {
  for (char c : std::string("trailer of another tool")) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

}  // namespace pictest
