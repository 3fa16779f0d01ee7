// Pictures as operators' tools and damaged drives deliver them: every decode ends with the
// picture or a refusal, and colours and transparency come out as the common image tools show
// them. Fixtures in tests/fixtures/pictures (make.sh there), the rest made here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/os/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Fixture(const std::string& name) {
  auto bytes = plat::ReadFileBytes(std::string(BRG_SOURCE_DIR) + "/tests/fixtures/pictures/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or(Bytes{});
}

void Put(Bytes& b, uint32_t v, int n, bool bigEndian) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * (bigEndian ? n - 1 - i : i))));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A PNG of one RGB pixel up to its IHDR, then one chunk that declares `length` bytes and holds
// only `held` of them: the file ends inside it.
Bytes PngWithLongChunk(const char* kind, uint32_t length, size_t held) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Put(b, 13, 4, true);
  const size_t ihdr = b.size();
  for (char c : std::string("IHDR")) b.push_back(static_cast<uint8_t>(c));
  Put(b, 1, 4, true);
  Put(b, 1, 4, true);
  for (uint8_t v : {8, 2, 0, 0, 0}) b.push_back(v);
  Put(b, Crc32(&b[ihdr], 17), 4, true);
  Put(b, length, 4, true);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(kind[i]));
  b.insert(b.end(), held, 'k');
  return b;
}

// The decode in a thread of its own, so that a decode that never ends fails the test with a
// message instead of hanging it.
bool DecodeEnds(const Bytes& bytes, plat::Picture& out, const std::string& what) {
  auto task = std::make_shared<std::packaged_task<bool()>>([bytes, &out] {
    return plat::DecodePicture(bytes.data(), bytes.size(), out);
  });
  std::future<bool> result = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: the decode of %s did not end within 60 s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(1);  // the decoding thread cannot be stopped
  }
  return result.get();
}

// A damaged PNG whose chunk runs past the end of the data, or declares about a gigabyte, is
// refused at once: the decoder neither waits for more bytes nor allocates what the chunk says.
TEST(PictureDecode, DamagedPngChunksEndInARefusal) {
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"background colour past the end", PngWithLongChunk("bKGD", 0x7FFFFFF0, 6)},
      {"gamma past the end", PngWithLongChunk("gAMA", 0x10000, 4)},
      {"text past the end", PngWithLongChunk("tEXt", 100000, 10)},
      {"a chunk of no known kind past the end", PngWithLongChunk("prVt", 0x7FFFFFFF, 10)},
      {"international text of a gigabyte", PngWithLongChunk("iTXt", 0x40000000, 24)},
      {"calibration of a gigabyte", PngWithLongChunk("pCAL", 0x40000000, 24)},
      {"scale of a gigabyte", PngWithLongChunk("sCAL", 0x40000000, 24)},
      {"palette suggestion of a gigabyte", PngWithLongChunk("sPLT", 0x40000000, 24)},
      {"compressed profile of a gigabyte", PngWithLongChunk("iCCP", 0x40000000, 24)},
      {"image data past the end", PngWithLongChunk("IDAT", 0x7FFFFFF0, 8)},
  };
  for (const auto& c : cases) {
    EXPECT_LT(c.bytes.size(), 100u) << c.what;
    plat::Picture out;
    EXPECT_FALSE(DecodeEnds(c.bytes, out, c.what)) << c.what;
    EXPECT_TRUE(out.argb.empty()) << c.what;
  }
}

// CMYK and YCCK JPEGs as print workflows write them (the Adobe marker: inverted samples) come
// out as ImageMagick shows them: the red-to-blue gradient red to blue and opaque.
TEST(PictureDecode, CmykJpegsAsTheImageToolsShowThem) {
  for (const char* name : {"cmyk_gradient", "ycck_gradient"}) {
    const Bytes jpeg = Fixture(std::string(name) + ".jpg");
    const Bytes rgb = Fixture(std::string(name) + ".rgb");
    plat::Picture out;
    ASSERT_TRUE(plat::DecodePicture(jpeg.data(), jpeg.size(), out)) << name;
    ASSERT_EQ(out.width, 32u) << name;
    ASSERT_EQ(out.height, 8u) << name;
    ASSERT_EQ(rgb.size(), 32u * 8 * 3) << name;
    int worst = 0;
    for (size_t i = 0; i < out.argb.size(); ++i) {
      const uint32_t p = out.argb[i];
      ASSERT_EQ(p >> 24, 0xFFu) << name << " pixel " << i << " is not opaque";
      for (int ch = 0; ch < 3; ++ch) {
        const int got = static_cast<int>(p >> (16 - 8 * ch) & 0xFF);
        worst = std::max(worst, std::abs(got - rgb[i * 3 + ch]));
      }
    }
    EXPECT_LE(worst, 2) << name << ": the largest difference from ImageMagick's colours";
    EXPECT_GT(out.At(0, 4) >> 16 & 0xFF, 240u) << name << ": the left end is red";
    EXPECT_GT(out.At(31, 4) & 0xFF, 240u) << name << ": the right end is blue";
  }
}

// A BMP of 2 x 1 pixels at 32 bits whose fourth bytes hold 0x40 and 0x00, with an info header
// of `header` bytes, the compression given (0 BI_RGB, 3 BI_BITFIELDS) and, for bit fields,
// the masks (alpha last, in the headers that have it).
Bytes Bmp32(uint32_t header, uint32_t compression, uint32_t alphaMask) {
  Bytes b = {'B', 'M'};
  const uint32_t masks = header == 40 && compression == 3 ? 12 : 0;
  const uint32_t offset = 14 + header + masks;
  Put(b, offset + 8, 4, false);
  Put(b, 0, 4, false);
  Put(b, offset, 4, false);
  Put(b, header, 4, false);
  Put(b, 2, 4, false);
  Put(b, 1, 4, false);
  Put(b, 1, 2, false);
  Put(b, 32, 2, false);
  Put(b, compression, 4, false);
  Put(b, 8, 4, false);
  for (int i = 0; i < 4; ++i) Put(b, 0, 4, false);
  const bool fields = compression == 3;
  if (header > 40) {
    for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, alphaMask}) Put(b, fields ? m : 0, 4, false);
    b.resize(14 + header, 0);  // colour space and the rest left 0
  } else if (masks) {
    for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, alphaMask}) Put(b, m, 4, false);
    b.resize(offset);
  }
  for (uint8_t v : {30, 20, 10, 0x40, 60, 50, 40, 0x00}) b.push_back(v);
  return b;
}

// In a BI_RGB BMP the fourth byte is padding: the picture is opaque whatever it holds. Only an
// alpha mask in the header makes it alpha.
TEST(PictureDecode, Bmp32KeepsAlphaOnlyByItsHeadersMask) {
  const struct {
    const char* what;
    Bytes bytes;
    bool alpha;
  } cases[] = {
      {"BI_RGB, 40-byte header", Bmp32(40, 0, 0), false},
      {"BI_RGB, 124-byte header", Bmp32(124, 0, 0), false},
      {"bit fields without alpha, 40-byte header", Bmp32(40, 3, 0), false},
      {"bit fields, 108-byte header, no alpha mask", Bmp32(108, 3, 0), false},
      {"bit fields, 108-byte header, alpha mask", Bmp32(108, 3, 0xFF000000u), true},
      {"bit fields, 124-byte header, alpha mask", Bmp32(124, 3, 0xFF000000u), true},
  };
  for (const auto& c : cases) {
    plat::Picture out;
    ASSERT_TRUE(plat::DecodePicture(c.bytes.data(), c.bytes.size(), out)) << c.what;
    ASSERT_EQ(out.argb.size(), 2u) << c.what;
    EXPECT_EQ(out.At(0, 0), (c.alpha ? 0x400A141Eu : 0xFF0A141Eu)) << c.what;
    EXPECT_EQ(out.At(1, 0), (c.alpha ? 0x0028323Cu : 0xFF28323Cu)) << c.what;
  }
  // The program's own BMPs of PIC pictures keep their fourth bytes as alpha.
  plat::Picture own;
  const Bytes rgb = Bmp32(40, 0, 0);
  ASSERT_TRUE(plat::DecodePicture(rgb.data(), rgb.size(), own, plat::BmpPadding::AlphaWhenSet));
  EXPECT_EQ(own.At(0, 0), 0x400A141Eu);
}

// A PNG's transparent colour (tRNS) is transparent in grey pictures of every depth as in
// colour ones; the other pixels are opaque.
TEST(PictureDecode, PngTransparentColourIsTransparent) {
  const struct {
    const char* name;
    uint32_t pixels[4];
  } cases[] = {
      {"grey8_trns.png", {0xFF000000u, 0x00646464u, 0xFFC8C8C8u, 0xFFFFFFFFu}},
      {"grey16_trns.png", {0xFF000000u, 0x00646464u, 0xFF646464u, 0xFFFFFFFFu}},
      {"grey2_trns.png", {0xFF000000u, 0x00555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}},
      {"rgb8_trns.png", {0xFF0A141Eu, 0x0028323Cu, 0xFF46505Au, 0xFF28323Du}},
  };
  for (const auto& c : cases) {
    const Bytes png = Fixture(c.name);
    plat::Picture out;
    ASSERT_TRUE(plat::DecodePicture(png.data(), png.size(), out)) << c.name;
    ASSERT_EQ(out.argb.size(), 4u) << c.name;
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(out.At(x, 0), c.pixels[x]) << c.name << " pixel " << x;
  }
}

}  // namespace
