// TGA pictures as the format defines them (TGA 2.0, which holds the older files too): every
// image type, depth, colour map and row order, read straight into the picture, each read
// bounded by the file's end.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gfx/picture_codecs.h"

namespace plat {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kFooterSize = 26;  // extension-area offset, developer-area offset, signature
constexpr size_t kExtensionSize = 495;
constexpr size_t kAttributesTypeAt = 494;  // in the extension area
constexpr char kSignature[18] = "TRUEVISION-XFILE.";  // with its 0 byte, the footer's last 18 bytes

constexpr uint8_t kRightToLeft = 0x10;  // descriptor: a row's first stored pixel is its rightmost
constexpr uint8_t kTopFirst = 0x20;     // descriptor: the first stored row is the top one
constexpr uint8_t kInterleaving = 0xC0; // descriptor: rows interleaved, which TGA 2.0 dropped
constexpr uint8_t kAttributeBits = 0x0F;

uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

enum class Kind { Mapped, TrueColour, Grey };

struct Header {
  uint8_t idLength = 0, mapType = 0, entryBits = 0, depth = 0, descriptor = 0;
  uint32_t firstEntry = 0, mapLength = 0, width = 0, height = 0;
  Kind kind = Kind::TrueColour;
  bool runLength = false;

  uint32_t PixelBytes() const { return (depth + 7u) / 8; }
  uint32_t EntryBytes() const { return (entryBits + 7u) / 8; }
};

// TGA has no signature: the header must describe a kind of picture the format defines.
bool ReadHeader(const uint8_t* b, size_t n, Header& h) {
  if (n < kHeaderSize || b[1] > 1) return false;
  h.idLength = b[0];
  h.mapType = b[1];
  h.firstEntry = Le16(b + 3);
  h.mapLength = Le16(b + 5);
  h.entryBits = b[7];
  h.width = Le16(b + 12);
  h.height = Le16(b + 14);
  h.depth = b[16];
  h.descriptor = b[17];
  h.runLength = b[2] >= 9;
  switch (b[2]) {
    case 1:
    case 9:
      h.kind = Kind::Mapped;
      return h.depth == 8 || h.depth == 16;  // the index
    case 2:
    case 10:
      h.kind = Kind::TrueColour;
      return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    case 3:
    case 11:
      h.kind = Kind::Grey;
      return h.depth == 8 || h.depth == 16;  // grey, or grey and alpha
    default: return false;
  }
}

// 5-bit channels over the whole 0..255 range: v * 255 / 31, rounded.
constexpr auto kFiveBits = [] {
  struct {
    uint32_t v[32];
  } t{};
  for (uint32_t i = 0; i < 32; ++i) t.v[i] = (i * 255 + 15) / 31;
  return t;
}();

// A 15 or 16-bit word: bits 10-14 red, 5-9 green, 0-4 blue, 15 the attribute bit.
uint32_t FromWord(uint32_t w, uint32_t alpha) {
  return alpha | kFiveBits.v[w >> 10 & 31] << 16 | kFiveBits.v[w >> 5 & 31] << 8 | kFiveBits.v[w & 31];
}
uint32_t Rgb15(const uint8_t* p) { return FromWord(Le16(p), 0xFF000000u); }
uint32_t Argb16(const uint8_t* p) {
  const uint32_t w = Le16(p);
  return FromWord(w, w & 0x8000 ? 0xFF000000u : 0);
}
uint32_t Bgr24(const uint8_t* p) { return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }
uint32_t Bgra32(const uint8_t* p) { return Le32(p); }
uint32_t Grey8(const uint8_t* p) { return 0xFF000000u | p[0] * 0x010101u; }
uint32_t GreyAlpha16(const uint8_t* p) { return uint32_t{p[1]} << 24 | p[0] * 0x010101u; }

using Convert = uint32_t (*)(const uint8_t*);

// The true-colour layout of a pixel or map entry of `bits` (0 for none).
Convert TrueColourOf(uint32_t bits) {
  switch (bits) {
    case 15: return Rgb15;
    case 16: return Argb16;
    case 24: return Bgr24;
    case 32: return Bgra32;
    default: return nullptr;
  }
}

template <Convert F>
struct Direct {
  uint32_t operator()(const uint8_t* p) const { return F(p); }
};

// An index into the stored part of the colour map, which starts at the header's first entry
// index; an index outside it marks the picture damaged.
template <bool Wide>
struct Mapped {
  const uint32_t* entries;
  uint32_t first, length;
  bool* outside;
  uint32_t operator()(const uint8_t* p) const {
    const uint32_t i = (Wide ? Le16(p) : p[0]) - first;  // below the first wraps to above the map
    if (i < length) return entries[i];
    *outside = true;
    return 0;
  }
};

// Where the stored pixels go: along a row, row after row, from the corner the descriptor names.
class StoredOrder {
 public:
  StoredOrder(Picture& pic, uint8_t descriptor)
      : pic_(pic), topFirst_(descriptor & kTopFirst), step_(descriptor & kRightToLeft ? -1 : 1) {
    StartRow();
  }
  void Put(uint32_t v) {
    *at_ = v;
    at_ += step_;
    if (--left_ == 0 && ++row_ < pic_.height) StartRow();
  }

 private:
  void StartRow() {
    const uint32_t y = topFirst_ ? row_ : pic_.height - 1 - row_;
    uint32_t* first = pic_.argb.data() + size_t{y} * pic_.width;
    at_ = step_ < 0 ? first + pic_.width - 1 : first;
    left_ = pic_.width;
  }

  Picture& pic_;
  bool topFirst_;
  std::ptrdiff_t step_;
  uint32_t row_ = 0, left_ = 0;
  uint32_t* at_ = nullptr;
};

// The pixel data from `pos` on, raw or in run-length packets; false where the file ends first.
// Packets run on across rows; pixels a packet gives past the picture's last are not read.
template <class Pixel>
bool ReadPixels(const uint8_t* b, size_t n, size_t pos, const Header& h, Pixel pixel, Picture& out) {
  const size_t bytes = h.PixelBytes();
  const uint64_t total = uint64_t{h.width} * h.height;
  StoredOrder to(out, h.descriptor);
  if (!h.runLength) {
    if ((n - pos) / bytes < total) return false;
    for (const uint8_t* p = b + pos; p != b + pos + total * bytes; p += bytes) to.Put(pixel(p));
    return true;
  }
  for (uint64_t done = 0; done < total;) {
    if (pos >= n) return false;
    const uint8_t packet = b[pos++];
    const uint64_t count = std::min<uint64_t>((packet & 0x7Fu) + 1, total - done);
    if (packet & 0x80) {  // one value for the whole run
      if (n - pos < bytes) return false;
      const uint32_t v = pixel(b + pos);
      pos += bytes;
      for (uint64_t k = 0; k < count; ++k) to.Put(v);
    } else {
      if ((n - pos) / bytes < count) return false;
      for (uint64_t k = 0; k < count; ++k, pos += bytes) to.Put(pixel(b + pos));
    }
    done += count;
  }
  return true;
}

// The TGA 2.0 extension area's attributes type (0 no alpha, 1 undefined and to be ignored,
// 2 undefined and to be kept, 3 alpha, 4 pre-multiplied alpha); -1 where the file has none.
int AttributesType(const uint8_t* b, size_t n) {
  if (n < kHeaderSize + kFooterSize || std::memcmp(b + n - sizeof kSignature, kSignature, sizeof kSignature) != 0)
    return -1;
  const uint64_t at = Le32(b + n - kFooterSize);
  if (at == 0 || at + kExtensionSize > n - kFooterSize || Le16(b + at) < kExtensionSize) return -1;
  return b[at + kAttributesTypeAt];
}

void MakeOpaque(Picture& pic) {
  for (uint32_t& p : pic.argb) p |= 0xFF000000u;
}

void Unpremultiply(Picture& pic) {
  for (uint32_t& p : pic.argb) {
    const uint32_t a = p >> 24;
    if (a == 255) continue;
    uint32_t straight = a << 24;
    for (int shift = 0; a != 0 && shift < 24; shift += 8) {
      const uint32_t c = (p >> shift & 0xFF) * 255 + a / 2;
      straight |= std::min(c / a, 255u) << shift;
    }
    p = straight;
  }
}

// Which stored alpha the picture means. The extension area says it where there is one. An
// alpha that is 0 throughout is no alpha (older tools write 32 bits that way and mean none), as
// in a BMP. Under a header that declares no attribute bits, an alpha that is the same
// throughout is padding; one that varies is taken as alpha: tools disagree on that case, and
// a writer that means padding writes one value, while the writers that leave the count at 0
// over real alpha are common.
void SettleAlpha(const uint8_t* b, size_t n, const Header& h, Picture& pic) {
  const int attributes = AttributesType(b, n);
  if (attributes >= 0 && attributes <= 2) return MakeOpaque(pic);
  const uint32_t first = pic.argb[0] >> 24;
  bool anySet = false, allSame = true;
  for (uint32_t p : pic.argb) {
    anySet |= (p >> 24) != 0;
    allSame &= (p >> 24) == first;
  }
  const bool undeclared = attributes < 0 && (h.descriptor & kAttributeBits) == 0;
  if (!anySet || (undeclared && allSame)) return MakeOpaque(pic);
  if (attributes == 4) Unpremultiply(pic);
}

bool CarriesAlpha(const Header& h) {
  switch (h.kind) {
    case Kind::Mapped: return h.entryBits == 16 || h.entryBits == 32;
    case Kind::TrueColour: return h.depth == 16 || h.depth == 32;
    case Kind::Grey: return h.depth == 16;
  }
  return false;
}

// Each packet gives at most 128 pixels for at least a byte and a value: a file too short for
// the picture it declares is refused before its pixels are allocated.
bool CanHold(const Header& h, size_t available) {
  const uint64_t total = uint64_t{h.width} * h.height;
  if (!h.runLength) return total * h.PixelBytes() <= available;
  return (total + 127) / 128 * (1 + h.PixelBytes()) <= available;
}

bool Decode(const uint8_t* b, size_t n, const Header& h, Picture& out) {
  if (h.descriptor & kInterleaving) return false;
  if (h.width == 0 || h.height == 0 || h.width > kMaxPictureSide || h.height > kMaxPictureSide) return false;
  const Convert entry = TrueColourOf(h.entryBits);
  if (h.kind == Kind::Mapped && (h.mapType != 1 || !entry)) return false;
  const uint64_t mapBytes = h.mapType == 1 ? uint64_t{h.mapLength} * h.EntryBytes() : 0;
  const uint64_t pos = kHeaderSize + h.idLength + mapBytes;
  if (pos > n || !CanHold(h, n - pos)) return false;

  std::vector<uint32_t> map;
  if (h.kind == Kind::Mapped) {
    map.resize(h.mapLength);
    const uint8_t* e = b + kHeaderSize + h.idLength;
    for (uint32_t i = 0; i < h.mapLength; ++i, e += h.EntryBytes()) map[i] = entry(e);
  }
  try {
    out.argb.assign(size_t{h.width} * h.height, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.width = h.width;
  out.height = h.height;

  bool outside = false;
  bool read = false;
  const auto at = static_cast<size_t>(pos);
  if (h.kind == Kind::Mapped) {
    read = h.depth == 8 ? ReadPixels(b, n, at, h, Mapped<false>{map.data(), h.firstEntry, h.mapLength, &outside}, out)
                        : ReadPixels(b, n, at, h, Mapped<true>{map.data(), h.firstEntry, h.mapLength, &outside}, out);
  } else if (h.kind == Kind::Grey) {
    read = h.depth == 8 ? ReadPixels(b, n, at, h, Direct<Grey8>{}, out) : ReadPixels(b, n, at, h, Direct<GreyAlpha16>{}, out);
  } else {
    switch (h.depth) {
      case 15: read = ReadPixels(b, n, at, h, Direct<Rgb15>{}, out); break;
      case 16: read = ReadPixels(b, n, at, h, Direct<Argb16>{}, out); break;
      case 24: read = ReadPixels(b, n, at, h, Direct<Bgr24>{}, out); break;
      default: read = ReadPixels(b, n, at, h, Direct<Bgra32>{}, out); break;
    }
  }
  if (!read || outside) return false;
  if (CarriesAlpha(h)) SettleAlpha(b, n, h, out);
  return true;
}

}  // namespace

bool GetTgaInfo(const uint8_t* bytes, size_t size, PictureInfo& info) {
  Header h;
  if (!ReadHeader(bytes, size, h)) return false;
  info.format = PictureFormat::Tga;
  info.width = h.width;
  info.height = h.height;
  info.bitsPerPixel = h.depth;
  return true;
}

bool DecodeTga(const uint8_t* bytes, size_t size, Picture& out) {
  Header h;
  if (!ReadHeader(bytes, size, h) || !Decode(bytes, size, h, out)) {
    out = Picture{};
    return false;
  }
  return true;
}

}  // namespace plat
