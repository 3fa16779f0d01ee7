#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qr_test_support.h"
#include "system/qr/qr_capacity.h"
#include "system/qr/qr_encoder.h"

namespace {

using qrtest::Bytes;

struct Encoded {
  bool ok;
  int32_t version;
};

Encoded EncodeText(CQrEncoder& enc, const std::string& text) {
  bool ok = enc.Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size())) != nullptr;
  return {ok, enc.Version()};
}

class QrEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enc_.SetDataFolder(qrtest::TableDir())) << "tables missing: " << qrtest::TableDir();
  }
  CQrEncoder enc_;
};

// The capacities the cabinet relies on at level M, 8-bit bytes.
TEST_F(QrEncoderTest, ByteModeVersionChoiceAtLevelM) {
  struct Case {
    size_t length;
    int32_t version;
  } cases[] = {{1, 1}, {14, 1}, {15, 2}, {16, 2}, {26, 2}, {27, 3}, {180, 9}, {181, 10}, {2331, 40}};
  for (const Case& c : cases) {
    Encoded e = EncodeText(enc_, qrtest::Payload(c.length));
    EXPECT_TRUE(e.ok) << c.length;
    EXPECT_EQ(e.version, c.version) << c.length;
    EXPECT_EQ(enc_.ModulesPerSide(), 17 + 4 * c.version);
  }
}

TEST_F(QrEncoderTest, TooLongForVersion40Fails) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(EncodeText(enc_, qrtest::Payload(2332)).ok);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "data size too large\n");
  EXPECT_EQ(enc_.WriteBmp(nullptr, 0, 2), 0);  // no symbol is left behind

  enc_.SetEccLevel(QR_ECC_L);  // the larger level L capacity holds it
  EXPECT_TRUE(EncodeText(enc_, qrtest::Payload(2332)).ok);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(EncodeText(enc_, qrtest::Payload(2954)).ok);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "data size too large\n");
}

// The largest text of each mode at each level (the standard's version 40 capacities, in
// characters): the encoder takes it and not one character more, and Fits, which reads no
// table, agrees with it on both sides.
TEST_F(QrEncoderTest, FitsAgreesWithTheEncoderAtVersion40) {
  struct Case {
    uint8_t mode;
    uint8_t level;
    int32_t characters;
  } cases[] = {
      {QR_MODE_BYTE, QR_ECC_M, 2331},    {QR_MODE_BYTE, QR_ECC_L, 2953},    {QR_MODE_BYTE, QR_ECC_H, 1273},
      {QR_MODE_BYTE, QR_ECC_Q, 1663},    {QR_MODE_NUMERIC, QR_ECC_M, 5596}, {QR_MODE_NUMERIC, QR_ECC_L, 7089},
      {QR_MODE_NUMERIC, QR_ECC_H, 3057}, {QR_MODE_NUMERIC, QR_ECC_Q, 3993}, {QR_MODE_ALNUM, QR_ECC_M, 3391},
      {QR_MODE_ALNUM, QR_ECC_L, 4296},   {QR_MODE_ALNUM, QR_ECC_H, 1852},   {QR_MODE_ALNUM, QR_ECC_Q, 2420},
      {QR_MODE_KANJI, QR_ECC_M, 1435},   {QR_MODE_KANJI, QR_ECC_L, 1817},   {QR_MODE_KANJI, QR_ECC_H, 784},
      {QR_MODE_KANJI, QR_ECC_Q, 1024},
  };
  auto text = [](uint8_t mode, int32_t characters) {
    std::string s;
    for (int32_t i = 0; i < characters; ++i) {
      switch (mode) {
        case QR_MODE_NUMERIC: s += static_cast<char>('0' + i % 10); break;
        case QR_MODE_ALNUM: s += "AZ09 $%*+-./:"[i % 13]; break;
        case QR_MODE_KANJI: s += "\x88\x9F"; break;
        default: s += static_cast<char>(i % 251 + 1); break;
      }
    }
    return s;
  };
  for (const Case& c : cases) {
    const std::string what = "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level);
    enc_.SetMode(c.mode);
    enc_.SetEccLevel(c.level);
    const std::string most = text(c.mode, c.characters);
    const std::string over = text(c.mode, c.characters + 1);
    EXPECT_TRUE(enc_.Fits(static_cast<int64_t>(most.size()))) << what;
    EXPECT_FALSE(enc_.Fits(static_cast<int64_t>(over.size()))) << what;
    Encoded e = EncodeText(enc_, most);
    EXPECT_TRUE(e.ok) << what;
    EXPECT_EQ(e.version, 40) << what;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(EncodeText(enc_, over).ok) << what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "data size too large\n") << what;
  }
  EXPECT_FALSE(enc_.Fits(0));
  EXPECT_TRUE(enc_.Fits(1));
}

// Each encoding chooses its own version, whatever the object encoded before.
TEST_F(QrEncoderTest, VersionIsChosenAfreshEveryTime) {
  EXPECT_EQ(EncodeText(enc_, qrtest::Payload(10)).version, 1);
  EXPECT_EQ(EncodeText(enc_, qrtest::Payload(500)).version, 17);
  EXPECT_EQ(EncodeText(enc_, qrtest::Payload(10)).version, 1);
}

TEST_F(QrEncoderTest, FourteenBytesEndWithAFourBitTerminatorAndNoPadding) {
  const std::string text = "ABCDEFGHIJKLMN";
  ASSERT_EQ(EncodeText(enc_, text).version, 1);
  const auto& d = enc_.DataCodewords();
  ASSERT_EQ(d.size(), 16u);
  EXPECT_EQ(d[0], 0x40);  // mode 0100, count 0000 1110 begins
  EXPECT_EQ(d[1], 0xE0 | ('A' >> 4));
  EXPECT_EQ(d[15], ('N' << 4) & 0xF0);  // the last data nibble, then the 4 terminator bits

  ASSERT_EQ(EncodeText(enc_, "ABCDEFGHIJKLM").version, 1);
  EXPECT_EQ(enc_.DataCodewords()[14], ('M' << 4) & 0xF0);
  EXPECT_EQ(enc_.DataCodewords()[15], 236);  // one pad codeword
  ASSERT_EQ(EncodeText(enc_, "ABCDEFGHIJK").version, 1);
  EXPECT_EQ(enc_.DataCodewords()[13], 236);
  EXPECT_EQ(enc_.DataCodewords()[14], 17);
  EXPECT_EQ(enc_.DataCodewords()[15], 236);
}

// A published worked example: "HELLO WORLD" at 1-M in alphanumeric mode, with its error
// correction codewords.
TEST_F(QrEncoderTest, AlphanumericExampleMatchesItsPublishedCodewords) {
  enc_.SetMode(QR_MODE_ALNUM);
  ASSERT_EQ(EncodeText(enc_, "HELLO WORLD").version, 1);
  const std::vector<uint8_t> want = {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17,
                                     196, 35, 39, 119, 235, 215, 231, 226, 93, 23};
  EXPECT_EQ(enc_.Codewords(), want);
}

// Numeric fields that fill the data bits exactly get no terminator; one bit short gets one bit.
TEST_F(QrEncoderTest, TerminatorShrinksToTheBitsLeft) {
  enc_.SetMode(QR_MODE_NUMERIC);
  // 4 + 10 + 11 x 10 + 4 = 128 bits: version 1-M exactly.
  ASSERT_EQ(EncodeText(enc_, std::string(34, '7')).version, 1);
  EXPECT_EQ(enc_.DataCodewords().back(), 0x97);  // ..1001 of 777, then 0111 of 7: no terminator
  EXPECT_EQ(EncodeText(enc_, std::string(35, '7')).version, 2);
  // Level L, version 1: 152 data bits; 41 digits need 4 + 10 + 13 x 10 + 7 = 151.
  enc_.SetEccLevel(QR_ECC_L);
  ASSERT_EQ(EncodeText(enc_, std::string(41, '1')).version, 1);
  EXPECT_EQ(enc_.DataCodewords().size(), 19u);
  EXPECT_EQ(enc_.DataCodewords().back(), 0x16);  // 0001011 of 11, then a 1-bit terminator
  EXPECT_EQ(EncodeText(enc_, std::string(42, '1')).version, 2);
}

TEST_F(QrEncoderTest, Version1BitmapLayout) {
  ASSERT_EQ(EncodeText(enc_, "0123456789").version, 1);
  ASSERT_EQ(enc_.WriteBmp(nullptr, 0, 2), 526);
  std::vector<uint8_t> bmp(526, 0xAA);
  EXPECT_EQ(enc_.WriteBmp(bmp.data(), 525, 2), 0);  // too small: nothing written
  EXPECT_EQ(bmp[0], 0xAA);
  ASSERT_EQ(enc_.WriteBmp(bmp.data(), 526, 2), 526);

  auto u32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24; };
  auto u16 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8; };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), 526u);
  EXPECT_EQ(u32(6), 0u);
  EXPECT_EQ(u32(10), 62u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 58u);
  EXPECT_EQ(u32(22), 58u);
  EXPECT_EQ(u16(26), 1);
  EXPECT_EQ(u16(28), 1);
  for (size_t at = 30; at < 46; at += 4) EXPECT_EQ(u32(at), 0u);
  EXPECT_EQ(u32(46), 2u);
  EXPECT_EQ(u32(50), 0u);
  EXPECT_EQ(u32(54), 0x00FFFFFFu);
  EXPECT_EQ(u32(58), 0u);

  // Every pixel against its module: rows of 8 bytes, stored bottom-up, 2 x 2 pixels per
  // module inside a 4-module white border, padding bits 0.
  CQrEncoder again;
  ASSERT_TRUE(again.SetDataFolder(qrtest::TableDir()));
  const uint8_t* m = again.Encode(reinterpret_cast<const uint8_t*>("0123456789"), 10);
  ASSERT_NE(m, nullptr);
  for (int row = 0; row < 58; ++row) {
    const uint8_t* line = bmp.data() + 62 + 8 * (57 - row);  // picture row `row`, from the top
    for (int x = 0; x < 64; ++x) {
      const bool bit = (line[x / 8] >> (7 - x % 8)) & 1;
      const int mc = x / 2 - 4;
      const int mr = row / 2 - 4;
      const bool dark = x < 58 && mc >= 0 && mr >= 0 && mc < 21 && mr < 21 && m[mr * 21 + mc] == 0x00;
      ASSERT_EQ(bit, dark) << "pixel " << x << "," << row;
    }
  }
  // The top-left finder's outer ring is where it belongs.
  EXPECT_EQ(m[0], 0x00);
  EXPECT_EQ(m[6], 0x00);
  EXPECT_EQ(m[7], 0xFF);
  EXPECT_EQ(m[1 * 21 + 1], 0xFF);
}

TEST_F(QrEncoderTest, FormatInformationOfLevelMMask0) {
  EXPECT_STREQ(qr::FormatSequence(QR_ECC_M, 0), "101010000010010");
  enc_.ForceMaskForTest(0);
  const uint8_t* m = enc_.Encode(reinterpret_cast<const uint8_t*>("format"), 6);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(enc_.Mask(), 0);
  const int n = 21;
  const int first[15][2] = {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
                            {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};
  std::string firstCopy, secondCopy;
  for (int j = 0; j < 15; ++j) {
    firstCopy += m[first[j][1] * n + first[j][0]] == 0x00 ? '1' : '0';
    // The second copy: the seven most significant up column 8 from the bottom, then the rest
    // leftwards along row 8 ending at the right edge.
    const int x = j < 7 ? 8 : n - 15 + j;
    const int y = j < 7 ? n - 1 - j : 8;
    secondCopy += m[y * n + x] == 0x00 ? '1' : '0';
  }
  EXPECT_EQ(firstCopy, "101010000010010");
  EXPECT_EQ(secondCopy, "101010000010010");
  EXPECT_EQ(m[(n - 8) * n + 8], 0x00);  // the dark module
}

TEST(QrEncoderFailures, NoFolderEmptyInputAndBadTables) {
  CQrEncoder enc;
  EXPECT_FALSE(enc.SetDataFolder("/nonexistent/qrdata"));
  EXPECT_EQ(enc.Encode(reinterpret_cast<const uint8_t*>("x"), 1), nullptr);

  // A folder that becomes invalid stays invalid, even though an older one was fine.
  ASSERT_TRUE(enc.SetDataFolder(qrtest::TableDir()));
  EXPECT_EQ(enc.Encode(reinterpret_cast<const uint8_t*>("x"), 0), nullptr);
  EXPECT_FALSE(enc.SetDataFolder("/nonexistent/qrdata"));
  EXPECT_EQ(enc.Encode(reinterpret_cast<const uint8_t*>("x"), 1), nullptr);

  // A folder with the version-1 files only, then with one of them damaged.
  namespace fs = std::filesystem;
  const fs::path dir = qrtest::ScratchDir("badtables");
  for (const char* name : {"qrv1_0.dat", "qrvfr1.dat", "rsc10.dat"})
    fs::copy_file(fs::path(qrtest::TableDir()) / name, dir / name);
  ASSERT_TRUE(enc.SetDataFolder(dir.string()));
  EXPECT_NE(enc.Encode(reinterpret_cast<const uint8_t*>("short"), 5), nullptr);

  testing::internal::CaptureStderr();
  EXPECT_EQ(EncodeText(enc, qrtest::Payload(20)).ok, false);  // version 2: no file
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "file " + dir.string() + "/qrv2_0.dat access error.\n");

  struct Damage {
    const char* file;
    size_t offset;
    uint8_t value;
  } damages[] = {
      {"qrv1_0.dat", 5, 21},             // a column outside the 21-module symbol
      {"qrv1_0.dat", 208 + 7, 200},      // a row outside
      {"qrv1_0.dat", 624 + 20, 30},      // a format position outside
      {"qrv1_0.dat", 624 + 30, 11},      // another error-correction count
      {"qrv1_0.dat", 624 + 31, 25},      // a block total that does not match the codewords
      {"qrv1_0.dat", 624 + 32, 3},       // a second block
  };
  // Tables once read are kept for the process: each damaged file goes into a folder of its own.
  auto damagedFolder = [&](const std::string& name) {
    const fs::path d = qrtest::ScratchDir(name);
    for (const char* file : {"qrv1_0.dat", "qrvfr1.dat", "rsc10.dat"})
      fs::copy_file(fs::path(qrtest::TableDir()) / file, d / file);
    return d;
  };
  int serial = 0;
  for (const Damage& d : damages) {
    const fs::path folder = damagedFolder("damaged" + std::to_string(serial++));
    std::vector<uint8_t> bytes;
    {
      std::ifstream in(folder / d.file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[d.offset] = d.value;
    std::ofstream(folder / d.file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(enc.SetDataFolder(folder.string()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(enc.Encode(reinterpret_cast<const uint8_t*>("short"), 5), nullptr) << d.offset;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "file " + (folder / d.file).string() + " format error.\n");
    // A damaged file is not kept: it is reported again at the next code.
    testing::internal::CaptureStderr();
    EXPECT_EQ(enc.Encode(reinterpret_cast<const uint8_t*>("short"), 5), nullptr) << d.offset;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "file " + (folder / d.file).string() + " format error.\n");
    fs::remove_all(folder);
  }
  // A truncated frame file.
  const fs::path truncated = damagedFolder("truncated");
  fs::resize_file(truncated / "qrvfr1.dat", 21 * 22 - 1);
  ASSERT_TRUE(enc.SetDataFolder(truncated.string()));
  testing::internal::CaptureStderr();
  EXPECT_EQ(enc.Encode(reinterpret_cast<const uint8_t*>("short"), 5), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "file " + (truncated / "qrvfr1.dat").string() + " access error.\n");
  fs::remove_all(truncated);
  fs::remove_all(dir);
}

// Every code is made by a fresh encoder; the table files are read once per process, so a
// code can still be made after they are gone, the same symbol as before.
TEST(QrEncoderTables, AreReadOncePerProcess) {
  namespace fs = std::filesystem;
  const fs::path dir = qrtest::ScratchDir("readonce");
  for (const char* name : {"qrv1_0.dat", "qrvfr1.dat", "rsc10.dat"})
    fs::copy_file(fs::path(qrtest::TableDir()) / name, dir / name);
  std::vector<uint8_t> first;
  {
    CQrEncoder enc;
    ASSERT_TRUE(enc.SetDataFolder(dir.string()));
    first = qrtest::EncodeBmp(enc, "short");
    ASSERT_FALSE(first.empty());
  }
  for (const char* name : {"qrv1_0.dat", "qrvfr1.dat", "rsc10.dat"}) fs::remove(dir / name);
  CQrEncoder again;
  ASSERT_TRUE(again.SetDataFolder(dir.string()));
  EXPECT_EQ(qrtest::EncodeBmp(again, "short"), first);
  fs::remove_all(dir);
}

}  // namespace
