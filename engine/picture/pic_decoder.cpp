#include "engine/picture/pic_decoder.h"

#include <algorithm>
#include <new>

namespace {

constexpr size_t kIdOffset = 88;
constexpr size_t kFirstPacket = 104;
constexpr size_t kSecondPacket = 108;
constexpr uint8_t kMaskRgb = 0xE0;
constexpr uint8_t kMaskAlpha = 0x10;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

size_t ValueBytes(PicChannel channel) { return channel == PicChannel::Colour ? 3 : 1; }

// Writes one pixel's channel values (as read: R, G, B or A) at `px`.
void StorePixel(uint8_t* px, const uint8_t* values, PicChannel channel) {
  if (channel == PicChannel::Colour) {
    px[0] = values[2];
    px[1] = values[1];
    px[2] = values[0];
    px[3] = 0;
  } else {
    px[3] = values[0];
  }
}

bool DecodeRawRow(PicReader& in, uint8_t* row, int width, PicChannel channel) {
  const size_t n = ValueBytes(channel);
  if (!in.Has(n * static_cast<size_t>(width))) return false;
  if (row) {
    for (int x = 0; x < width; ++x) StorePixel(row + 4 * x, in.data + in.pos + n * x, channel);
  }
  in.pos += n * static_cast<size_t>(width);
  return true;
}

bool DecodeRow(PicReader& in, uint8_t* row, int width, PicChannel channel, uint8_t type) {
  return type == 0 ? DecodeRawRow(in, row, width, channel)
                   : DecodePicRleRow(in, row, width, channel);
}

// Runs the whole pixel data, writing into `buf` when it is given.
bool DecodeScanlines(PicReader in, const DSPicInfo& info, DSImageBuf* buf) {
  for (int y = 0; y < info.height; ++y) {
    uint8_t* row = buf ? buf->pixels.data() + static_cast<size_t>(info.height - 1 - y) * buf->stride
                       : nullptr;
    if (!DecodeRow(in, row, info.width, PicChannel::Colour, info.colourType)) return false;
    if (info.hasAlpha && !DecodeRow(in, row, info.width, PicChannel::Alpha, info.alphaType)) return false;
  }
  return true;
}

}  // namespace

size_t ParsePicHeader(const uint8_t* bytes, DSPicInfo& info, size_t size) {
  info = DSPicInfo{};
  if (!bytes || size < kSecondPacket) return 0;
  const uint8_t* id = bytes + kIdOffset;
  if (id[0] != 'P' || id[1] != 'I' || id[2] != 'C' || id[3] != 'T') return 0;
  const auto width = static_cast<int16_t>(Be16(bytes + 92));
  const auto height = static_cast<int16_t>(Be16(bytes + 94));
  if (width <= 0 || height <= 0) return 0;

  const uint8_t* first = bytes + kFirstPacket;
  if (first[1] != 8 || first[3] != kMaskRgb) return 0;
  info.width = width;
  info.height = height;
  info.colourType = first[2];
  if (first[0] != 1) return kSecondPacket;

  if (size < kSecondPacket + 4) return 0;
  const uint8_t* second = bytes + kSecondPacket;
  if (second[0] != 0 || second[1] != 8 || second[3] != kMaskAlpha) return 0;
  info.alphaType = second[2];
  info.hasAlpha = true;
  return kSecondPacket + 4;
}

bool DecodePicRleRow(PicReader& in, uint8_t* row, int width, PicChannel channel) {
  const size_t n = ValueBytes(channel);
  int x = 0;
  while (x < width) {
    if (!in.Has(1)) return false;
    const uint8_t c = in.data[in.pos++];
    if (c < 128) {
      // Literal run: pixels past the row's end stay unread.
      const int count = std::min(c + 1, width - x);
      if (!in.Has(n * count)) return false;
      for (int i = 0; i < count; ++i, ++x) {
        if (row) StorePixel(row + 4 * x, in.data + in.pos, channel);
        in.pos += n;
      }
      continue;
    }
    int count = c - 127;
    if (c == 128) {
      if (!in.Has(2)) return false;
      const auto big = static_cast<int16_t>(Be16(in.data + in.pos));
      in.pos += 2;
      count = big < 0 ? 0 : big;
    }
    if (!in.Has(n)) return false;
    const uint8_t* values = in.data + in.pos;
    in.pos += n;
    for (int end = std::min(x + count, width); x < end; ++x) {
      if (row) StorePixel(row + 4 * x, values, channel);
    }
  }
  return true;
}

size_t CheckPic(const uint8_t* bytes, size_t size, DSPicInfo& info) {
  const size_t offset = ParsePicHeader(bytes, info, size);
  if (offset == 0 || !DecodeScanlines(PicReader{bytes, size, offset}, info, nullptr)) return 0;
  return offset;
}

bool DecodePic(const uint8_t* bytes, DSImageBuf& buf, size_t size) {
  buf.Free();
  if (!bytes || size == 0) return false;
  DSPicInfo info;
  // Walking the data once without a buffer proves it complete before the memory is taken.
  const size_t offset = CheckPic(bytes, size, info);
  if (offset == 0) return false;
  const PicReader in{bytes, size, offset};

  const auto stride = static_cast<uint32_t>(info.width) * 4;
  buf.Set(static_cast<uint16_t>(info.width), static_cast<uint16_t>(info.height), stride);
  if (!buf.Allocate(static_cast<size_t>(stride) * info.height) || !buf.IsValid()) {
    buf.Free();
    return false;
  }
  DecodeScanlines(in, info, &buf);
  return true;
}

bool ConvertPicToBmp(const uint8_t* bytes, size_t size, std::vector<uint8_t>& bmp) {
  bmp.clear();
  DSImageBuf buf;
  if (!DecodePic(bytes, buf, size)) return false;
  const size_t n = WriteBmp(buf, nullptr);
  if (n == 0) return false;
  try {
    bmp.resize(n);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(bmp);
    return false;
  }
  WriteBmp(buf, bmp.data());
  return true;
}
