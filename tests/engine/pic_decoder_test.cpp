#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/picture/pic_decoder.h"
#include "tests/support/pic_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pictest::PicHeader;

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::array<uint8_t, 4> kRawRgb{0, 8, 0, 0xE0};
const std::array<uint8_t, 4> kRleRgb{0, 8, 2, 0xE0};
const std::array<uint8_t, 4> kRawRgbChained{1, 8, 0, 0xE0};
const std::array<uint8_t, 4> kRleRgbChained{1, 8, 2, 0xE0};
const std::array<uint8_t, 4> kRawAlpha{0, 8, 0, 0x10};
const std::array<uint8_t, 4> kRleAlpha{0, 8, 2, 0x10};

uint32_t Le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(PicToBmp, RawOnePixelGivesTheDocumentedFile) {
  Bytes bmp;
  ASSERT_TRUE(ConvertPicToBmp(Cat(PicHeader(1, 1, {kRawRgb}), {10, 20, 30}).data(), 111, bmp));
  ASSERT_EQ(bmp.size(), 60u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), 60u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 1u);
  EXPECT_EQ(Le32(bmp, 22), 1u);
  EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 32);
  EXPECT_EQ(Le32(bmp, 30), 0u);
  EXPECT_EQ(Le32(bmp, 34), 4u);
  EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.end()), (Bytes{30, 20, 10, 0, 0, 0}));
}

// One row of four pixels in each run-length coding gives four equal pixels.
TEST(PicToBmp, RunLengthCodings) {
  const struct {
    const char* name;
    Bytes row;
  } cases[] = {
      {"short repeat", {131, 1, 2, 3}},
      {"long repeat", {128, 0, 4, 1, 2, 3}},
      {"literal", {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
      {"repeat cut at the row end", {140, 1, 2, 3}},
      {"two runs", {129, 1, 2, 3, 1, 1, 2, 3, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pic = Cat(PicHeader(4, 1, {kRleRgb}), c.row);
    Bytes bmp;
    ASSERT_TRUE(ConvertPicToBmp(pic.data(), pic.size(), bmp));
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(Bytes(bmp.begin() + 54 + 4 * x, bmp.begin() + 58 + 4 * x), (Bytes{3, 2, 1, 0}));
    }
  }
}

TEST(PicToBmp, RowsAreFlippedAndAlphaComesFromItsOwnPacket) {
  // 2 x 2, colour raw, alpha run-length: row 0 red with alpha 0x11, row 1 blue with alpha 0x22.
  Bytes pic = PicHeader(2, 2, {kRawRgbChained, kRleAlpha});
  pic = Cat(pic, {255, 0, 0, 255, 0, 0, 129, 0x11});
  pic = Cat(pic, {0, 0, 255, 0, 0, 255, 129, 0x22});
  Bytes bmp;
  ASSERT_TRUE(ConvertPicToBmp(pic.data(), pic.size(), bmp));
  ASSERT_EQ(bmp.size(), 56u + 16);
  // The first scanline is the last BMP row.
  EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 58), (Bytes{255, 0, 0, 0x22}));
  EXPECT_EQ(Bytes(bmp.begin() + 62, bmp.begin() + 66), (Bytes{0, 0, 255, 0x11}));
}

TEST(PicToBmp, LiteralRunPastTheRowEndLeavesTheRestForTheNextRow) {
  // Width 2, two rows; the first row's literal run announces 3 pixels, so the third pixel's
  // bytes open the second row as its count and values.
  Bytes pic = Cat(PicHeader(2, 2, {kRleRgb}), {2, 1, 1, 1, 2, 2, 2, 129, 9, 9, 9});
  Bytes bmp;
  ASSERT_TRUE(ConvertPicToBmp(pic.data(), pic.size(), bmp));
  // Second scanline (BMP row 0): 129 opened a repeat of two pixels with the values 9, 9, 9.
  EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 62), (Bytes{9, 9, 9, 0, 9, 9, 9, 0}));
  EXPECT_EQ(Bytes(bmp.begin() + 62, bmp.begin() + 70), (Bytes{1, 1, 1, 0, 2, 2, 2, 0}));
}

TEST(PicToBmp, ChainedByteTwoMeansNoAlphaPacket) {
  const Bytes pic = Cat(PicHeader(1, 1, {{2, 8, 0, 0xE0}}), {10, 20, 30});
  Bytes bmp;
  ASSERT_TRUE(ConvertPicToBmp(pic.data(), pic.size(), bmp));
  EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 58), (Bytes{30, 20, 10, 0}));
}

TEST(PicToBmp, RejectsWhatIsNotACompleteAcceptedPicture) {
  Bytes badId = Cat(PicHeader(1, 1, {kRawRgb}), {1, 2, 3});
  badId[91] = 'X';
  const struct {
    const char* name;
    Bytes pic;
  } cases[] = {
      {"too short for the first packet", PicHeader(1, 1, {})},
      {"no PICT id", badId},
      {"width 0", Cat(PicHeader(0, 1, {kRawRgb}), {1, 2, 3})},
      {"negative height", Cat(PicHeader(1, 0x8000, {kRawRgb}), {1, 2, 3})},
      {"16 bits per channel", Cat(PicHeader(1, 1, {{0, 16, 0, 0xE0}}), {1, 2, 3})},
      {"colour packet without all three channels", Cat(PicHeader(1, 1, {{0, 8, 0, 0xC0}}), {1, 2, 3})},
      {"announced alpha packet missing", PicHeader(1, 1, {kRawRgbChained})},
      {"alpha packet chained again", Cat(PicHeader(1, 1, {kRawRgbChained, {1, 8, 0, 0x10}}), {1, 2, 3, 4})},
      {"alpha packet of the wrong channel", Cat(PicHeader(1, 1, {kRawRgbChained, {0, 8, 0, 0x20}}), {1, 2, 3, 4})},
      {"raw row cut short", Cat(PicHeader(2, 1, {kRawRgb}), {1, 2, 3, 4})},
      {"missing scanline", Cat(PicHeader(1, 2, {kRawRgb}), {1, 2, 3})},
      {"run without its values", Cat(PicHeader(4, 1, {kRleRgb}), {131, 1})},
      {"long run without its count", Cat(PicHeader(4, 1, {kRleRgb}), {128, 0})},
      {"literal run cut short", Cat(PicHeader(4, 1, {kRleRgb}), {3, 1, 2, 3})},
      {"alpha row missing", Cat(PicHeader(1, 1, {kRleRgbChained, kRawAlpha}), {130, 1, 2, 3})},
      {"huge repeat counts give no pixels", Cat(PicHeader(1, 1, {kRleRgb}), {128, 0x80, 0, 1, 2, 3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bmp{1};
    EXPECT_FALSE(ConvertPicToBmp(c.pic.data(), c.pic.size(), bmp));
    EXPECT_TRUE(bmp.empty());
  }
  Bytes bmp;
  EXPECT_FALSE(ConvertPicToBmp(nullptr, 0, bmp));
}

TEST(WriteBmp, IndexedAndSixteenBitLayouts) {
  DSImageBuf indexed;
  indexed.Set(2, 1, 4);
  indexed.bitsPerPixel = 8;
  indexed.palette.assign(1024, 7);
  ASSERT_TRUE(indexed.Allocate(4));
  const size_t n = WriteBmp(indexed, nullptr);
  ASSERT_EQ(n, 1084u);  // 54 + 1024 + 4, rounded up to a multiple of 4
  Bytes out(n);
  EXPECT_EQ(WriteBmp(indexed, out.data()), n);
  EXPECT_EQ(Le32(out, 10), 54u + 1024);
  EXPECT_EQ(Le32(out, 46), 256u);

  DSImageBuf rgb16;
  rgb16.Set(2, 1, 4);
  rgb16.bitsPerPixel = 16;
  ASSERT_TRUE(rgb16.Allocate(4));
  Bytes out16(WriteBmp(rgb16, nullptr));
  ASSERT_EQ(out16.size(), 72u);  // 54 + 12 + 4, rounded up
  WriteBmp(rgb16, out16.data());
  EXPECT_EQ(Le32(out16, 30), 3u);
  EXPECT_EQ(Le32(out16, 54), 0x7C00u);
  EXPECT_EQ(Le32(out16, 58), 0x3E0u);
  EXPECT_EQ(Le32(out16, 62), 0x1Fu);

  DSImageBuf empty;
  EXPECT_EQ(WriteBmp(empty, nullptr), 0u);
}

}  // namespace
