#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/picture/pic_decoder.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/picture.h"
#include "platform/os/files.h"
#include "tests/support/pic_bytes.h"
#include "tests/support/picture_files.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pictest::FirstBytes;
using pictest::FirstHalf;
using pictest::MadePicture;
using pictest::RlePic;

Bytes Fixture(const std::string& name) {
  auto bytes = plat::ReadFileBytes(std::string(BRG_SOURCE_DIR) + "/tests/engine/fixtures/pictures/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or(Bytes{});
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An 8 x 2 one-bit BMP: palette black, red; top row alternates starting with red.
Bytes MonoBmp() {
  Bytes b(62 + 8, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, 70);
  Put32(b, 10, 62);
  Put32(b, 14, 40);
  Put32(b, 18, 8);
  Put32(b, 22, 2);
  b[26] = 1;
  b[28] = 1;
  Put32(b, 46, 2);
  Put32(b, 58, 0x00FF0000);  // entry 1: red (B, G, R, 0)
  b[62] = 0x55;              // bottom row: 0,1,0,1,...
  b[66] = 0xAA;              // top row: 1,0,1,0,...
  return b;
}

// A 2 x 2 uncompressed 32-bit TGA, rows bottom-up by default.
Bytes Tga() {
  Bytes b(18 + 16, 0);
  b[2] = 2;
  b[12] = 2;
  b[14] = 2;
  b[16] = 32;
  b[17] = 8;  // 8 alpha bits, origin bottom left
  const uint8_t px[] = {
      0, 0, 255, 255, 0, 255, 0, 255,      // bottom row: red, green
      255, 0, 0, 255, 255, 255, 255, 0x40  // top row: blue, white with alpha 0x40
  };
  std::memcpy(b.data() + 18, px, sizeof px);
  return b;
}

TEST(DecodePicture, EachFormat) {
  plat::Picture pic;
  ASSERT_TRUE(plat::DecodePicture(MonoBmp().data(), 70, pic));
  ASSERT_EQ(pic.width, 8u);
  ASSERT_EQ(pic.height, 2u);
  EXPECT_EQ(pic.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pic.At(1, 0), kBlack);
  EXPECT_EQ(pic.At(0, 1), kBlack);
  EXPECT_EQ(pic.At(1, 1), 0xFFFF0000u);

  const Bytes tga = Tga();
  ASSERT_TRUE(plat::DecodePicture(tga.data(), tga.size(), pic));
  EXPECT_EQ(pic.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(pic.At(1, 0), 0x40FFFFFFu);
  EXPECT_EQ(pic.At(0, 1), 0xFFFF0000u);
  EXPECT_EQ(pic.At(1, 1), 0xFF00FF00u);

  const Bytes png = Fixture("rgba_3x2.png");
  ASSERT_TRUE(plat::DecodePicture(png.data(), png.size(), pic));
  ASSERT_EQ(pic.width, 3u);
  EXPECT_EQ(pic.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pic.At(1, 0) & 0x00FFFFFF, 0x0000FF00u);
  EXPECT_NEAR(static_cast<int>(pic.At(1, 0) >> 24), 128, 1);
  EXPECT_EQ(pic.At(0, 1), kClear);
  EXPECT_EQ(pic.At(2, 1), 0xFF0000FFu);

  const Bytes jpg = Fixture("solid_16x8.jpg");
  ASSERT_TRUE(plat::DecodePicture(jpg.data(), jpg.size(), pic));
  ASSERT_EQ(pic.width, 16u);
  ASSERT_EQ(pic.height, 8u);
  const uint32_t p = pic.At(5, 5);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 200, 3);
  EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 100, 3);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 50, 3);
}

// The converter's 32-bit BMP keeps the picture's alpha, read as the texture loader reads it;
// without an alpha packet every alpha byte is 0 and the picture is opaque.
TEST(DecodePicture, ConvertedPicPicturesKeepOrDropAlpha) {
  Bytes pic(104, 0);
  std::memcpy(pic.data() + 88, "PICT", 4);
  pic[93] = 2;
  pic[95] = 1;
  Bytes withAlpha = pic;
  for (uint8_t v : {1, 8, 0, 0xE0, 0, 8, 0, 0x10, 10, 20, 30, 40, 50, 60, 0x80, 0x00}) withAlpha.push_back(v);
  for (uint8_t v : {0, 8, 0, 0xE0, 10, 20, 30, 40, 50, 60}) pic.push_back(v);

  Bytes bmp;
  plat::Picture out;
  ASSERT_TRUE(ConvertPicToBmp(withAlpha.data(), withAlpha.size(), bmp));
  ASSERT_TRUE(plat::DecodePicture(bmp.data(), bmp.size(), out, plat::BmpPadding::AlphaWhenSet));
  EXPECT_EQ(out.At(0, 0), 0x800A141Eu);
  EXPECT_EQ(out.At(1, 0), 0x0028323Cu);
  ASSERT_TRUE(ConvertPicToBmp(pic.data(), pic.size(), bmp));
  ASSERT_TRUE(plat::DecodePicture(bmp.data(), bmp.size(), out, plat::BmpPadding::AlphaWhenSet));
  EXPECT_EQ(out.At(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(out.At(1, 0), 0xFF28323Cu);
}

TEST(DecodePicture, RefusesOversizedAndBrokenPictures) {
  Bytes wide = MonoBmp();
  Put32(wide, 18, 8193);
  Bytes high = Tga();
  high[14] = 0x01;
  high[15] = 0x20;  // 8193
  Bytes png = Fixture("rgba_3x2.png");
  Bytes bigPng = png;
  bigPng[16] = 0;
  bigPng[17] = 0;
  bigPng[18] = 0x20;
  bigPng[19] = 0x01;
  Bytes cutPng(png.begin(), png.begin() + 40);
  const Bytes baseline = MadePicture("rose_baseline.jpg");
  const Bytes progressive = MadePicture("rose_progressive.jpg");
  const Bytes restarts = MadePicture("rose_restart.jpg");
  const Bytes rawTga = MadePicture("rose_raw.tga");
  const Bytes rleTga = MadePicture("rose_rle.tga");
  const Bytes mappedTga = MadePicture("rose_cmap.tga");
  // Cut short, as a copy broken off part-way leaves a file: libjpeg, and the TGA reader that
  // came before ours, would fill in what is missing (grey, the detail of the first scans,
  // transparent pixels).
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"BMP wider than 8192", wide},
      {"TGA higher than 8192", high},
      {"PNG wider than 8192", bigPng},
      {"PNG cut short", cutPng},
      {"PNG cut at half its bytes", FirstHalf(MadePicture("rose.png"))},
      {"BMP cut at half its bytes", FirstHalf(MadePicture("rose.bmp"))},
      {"baseline JPEG cut at half its bytes", FirstHalf(baseline)},
      {"baseline JPEG without its end marker", pictest::WithoutTheEndMarker(baseline)},
      {"progressive JPEG cut at half its bytes", FirstHalf(progressive)},
      {"progressive JPEG cut between its first two scans", pictest::UpToTheSecondScan(progressive)},
      {"progressive JPEG without its end marker", pictest::WithoutTheEndMarker(progressive)},
      // Cut and closed by an end marker: libjpeg only warns that the scan's data ended early.
      {"baseline JPEG cut at half its bytes and closed", pictest::CutAndClosed(baseline, baseline.size() / 2)},
      {"progressive JPEG cut at half its bytes and closed", pictest::CutAndClosed(progressive, progressive.size() / 2)},
      {"JPEG with restart markers cut between its first two and closed",
       pictest::CutAndClosed(restarts, (pictest::RestartMarker(restarts, 1) + pictest::RestartMarker(restarts, 2)) / 2)},
      {"JPEG with restart markers cut before its third and closed",
       pictest::CutAndClosed(restarts, pictest::RestartMarker(restarts, 3))},
      {"JPEG with restart markers cut after its third and closed",
       pictest::CutAndClosed(restarts, pictest::RestartMarker(restarts, 3) + 2)},
      {"raw TGA cut at half its bytes", FirstHalf(rawTga)},
      {"raw TGA one byte short", FirstBytes(rawTga, rawTga.size() - 1)},
      {"run-length TGA cut at half its bytes", FirstHalf(rleTga)},
      {"run-length TGA one byte short", FirstBytes(rleTga, rleTga.size() - 1)},
      {"run-length TGA cut in its id field", FirstBytes(rleTga, 20)},
      {"colour-mapped TGA cut in its colour map", FirstBytes(mappedTga, 100)},
      {"colour-mapped TGA cut at half its bytes", FirstHalf(mappedTga)},
      {"not a picture", Bytes(64, 0x77)},
      {"empty", Bytes{}},
  };
  for (const auto& c : cases) {
    plat::Picture out;
    EXPECT_FALSE(plat::DecodePicture(c.bytes.data(), c.bytes.size(), out)) << c.name;
    EXPECT_TRUE(out.argb.empty()) << c.name;
  }
  plat::PictureInfo info;
  ASSERT_TRUE(plat::GetPictureInfo(png.data(), png.size(), info));
  EXPECT_EQ(info.format, plat::PictureFormat::Png);
  EXPECT_EQ(info.width, 3u);
  EXPECT_EQ(info.height, 2u);
}

// Whole pictures as another tool wrote them decode to that tool's pixels, and so do JPEGs with
// bytes libjpeg warns of or never reads, which every viewer shows whole: padding or a stuffed
// zero between the first segments or padding before the end marker (some cameras write it),
// data after the end.
TEST(DecodePicture, WholePicturesOfAnotherToolAndHarmlessExtraBytes) {
  const Bytes png = MadePicture("rose.png");
  const Bytes baseline = MadePicture("rose_baseline.jpg");
  const Bytes progressive = MadePicture("rose_progressive.jpg");
  const struct {
    const char* name;
    Bytes bytes;
    const Bytes& like;      // the picture it shows
    double meanDifference;  // at most, over the colour channels
  } cases[] = {
      {"PNG", png, png, 0},
      {"BMP", MadePicture("rose.bmp"), png, 0},
      {"raw TGA with alpha", MadePicture("rose_raw.tga"), png, 0},
      {"run-length TGA with an id field", MadePicture("rose_rle.tga"), png, 0},
      {"colour-mapped TGA of 64 colours", MadePicture("rose_cmap.tga"), png, 10},
      {"baseline JPEG", baseline, png, 10},
      {"progressive JPEG", progressive, png, 10},
      {"JPEG with restart markers", MadePicture("rose_restart.jpg"), png, 10},
      {"baseline JPEG padded before its end marker", pictest::WithPaddingBeforeTheEndMarker(baseline), baseline, 0},
      {"baseline JPEG with bytes after its end marker", pictest::WithBytesAfterTheEnd(baseline), baseline, 0},
      {"baseline JPEG padded between its first segments", pictest::WithPaddingAfterTheFirstSegment(baseline),
       baseline, 0},
      {"baseline JPEG with a stuffed zero between its first segments",
       pictest::WithBytesAfterTheFirstSegment(baseline, {0xFF, 0x00}), baseline, 0},
      {"progressive JPEG padded before its end marker", pictest::WithPaddingBeforeTheEndMarker(progressive),
       progressive, 0},
      {"progressive JPEG with bytes after its end marker", pictest::WithBytesAfterTheEnd(progressive), progressive,
       0},
  };
  for (const auto& c : cases) {
    plat::Picture out, like;
    ASSERT_TRUE(plat::DecodePicture(c.bytes.data(), c.bytes.size(), out)) << c.name;
    ASSERT_TRUE(plat::DecodePicture(c.like.data(), c.like.size(), like)) << c.name;
    ASSERT_EQ(out.width, 48u) << c.name;
    ASSERT_EQ(out.height, 32u) << c.name;
    ASSERT_EQ(out.argb.size(), like.argb.size()) << c.name;
    double difference = 0;
    auto channel = [](uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); };
    for (size_t i = 0; i < out.argb.size(); ++i) {
      for (int shift = 0; shift < 24; shift += 8)
        difference += std::abs(channel(out.argb[i], shift) - channel(like.argb[i], shift));
    }
    EXPECT_LE(difference / (out.argb.size() * 3.0), c.meanDifference) << c.name;
  }
}

// The size a loader would give a picture, read without decoding it: a picture whose header
// claims 8192 x 8192 over a few bytes is measured, not decoded. A larger one is refused, but
// its declared size is still read (to tell an operator the size).
TEST(ReadPictureSize, FromTheHeadersAlone) {
  Bytes hugePng = Fixture("rgba_3x2.png");
  hugePng.resize(40);
  hugePng[18] = hugePng[22] = 0x20;
  hugePng[19] = hugePng[23] = 0;
  Bytes widePng = hugePng;
  widePng[18] = 0x23;  // 9000
  widePng[19] = 0x28;
  Bytes cutPic = RlePic(16, 4);
  cutPic.resize(cutPic.size() - 1);
  Bytes widePic = RlePic(8193, 1);
  const struct {
    const char* name;
    Bytes bytes;
    bool read;               // within the loaders' limit
    uint32_t width, height;  // as declared; 0: no picture
  } cases[] = {
      {"PNG", Fixture("rgba_3x2.png"), true, 3, 2},
      {"JPEG", Fixture("solid_16x8.jpg"), true, 16, 8},
      {"BMP", MonoBmp(), true, 8, 2},
      {"TGA", Tga(), true, 2, 2},
      {"PIC", RlePic(640, 328), true, 640, 328},
      {"PIC of 8192 x 8192", RlePic(8192, 8192), true, 8192, 8192},
      {"PNG header of 8192 x 8192 without its pixels", hugePng, true, 8192, 8192},
      {"PNG header of 9000 x 8192", widePng, false, 9000, 8192},
      {"PIC whose pixels end early", cutPic, false, 0, 0},
      {"PIC wider than 8192", widePic, false, 8193, 1},
      {"not a picture", Bytes(64, 0x77), false, 0, 0},
  };
  for (const auto& c : cases) {
    uint32_t w = 99, h = 99;
    EXPECT_EQ(ReadPictureSize(c.bytes.data(), c.bytes.size(), w, h), c.read) << c.name;
    EXPECT_EQ(w, c.read ? c.width : 0) << c.name;
    EXPECT_EQ(h, c.read ? c.height : 0) << c.name;
    w = h = 99;
    EXPECT_EQ(ReadDeclaredPictureSize(c.bytes.data(), c.bytes.size(), w, h), c.width > 0) << c.name;
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(h, c.height) << c.name;
  }
}

TEST(Resample, PointAndLinear) {
  plat::Picture src;
  src.width = 2;
  src.height = 1;
  src.argb = {kBlack, kWhite};
  const plat::Picture point = plat::Resample(src, 4, 1, plat::ResampleFilter::Point);
  EXPECT_EQ(point.argb, (std::vector<uint32_t>{kBlack, kBlack, kWhite, kWhite}));
  const plat::Picture linear = plat::Resample(src, 4, 1, plat::ResampleFilter::Linear);
  // Texel centres at 0.25 and 0.75 of the way: 0, 64, 191, 255.
  EXPECT_EQ(linear.argb, (std::vector<uint32_t>{kBlack, 0xFF404040, 0xFFBFBFBF, kWhite}));
}

}  // namespace
