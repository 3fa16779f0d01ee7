// Every symbol must scan: a standard reader reads back exactly what was encoded.
#include <gtest/gtest.h>

#include <string>

#include "qr_test_support.h"
#include "system/qr/qr_capacity.h"
#include "system/qr/qr_encoder.h"

namespace {

// The longest 8-bit text that a version holds at a level.
size_t ByteCapacity(int version, int level) {
  const int header = 4 + qr::CountFieldWidth(4, version);
  return static_cast<size_t>((qr::DataBits(version, level) - header) / 8);
}

class QrDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qrtest::HaveZbar()) FAIL() << "zbarimg is not installed (scripts/setup.sh installs zbar-tools)";
    ASSERT_TRUE(enc_.SetDataFolder(qrtest::TableDir()));
  }
  void ExpectDecodes(const std::string& text, int32_t version, int32_t pixels = 2) {
    const auto bmp = qrtest::EncodeBmp(enc_, text, pixels);
    ASSERT_FALSE(bmp.empty());
    EXPECT_EQ(enc_.Version(), version);
    const auto read = qrtest::Decode(bmp);
    ASSERT_TRUE(read) << "no symbol found: version " << enc_.Version() << " mask " << enc_.Mask();
    EXPECT_EQ(*read, text) << "version " << enc_.Version() << " mask " << enc_.Mask();
  }
  CQrEncoder enc_;
};

class QrDecodeVersionTest : public QrDecodeTest, public ::testing::WithParamInterface<int> {};

// The list's level M at 2 pixels per module, as the cabinet makes them: the fullest text of
// each version, so that every version is reached.
TEST_P(QrDecodeVersionTest, FullestTextOfEachVersionAtLevelM) {
  const int v = GetParam();
  ExpectDecodes(qrtest::Payload(ByteCapacity(v, QR_ECC_M)), v);
}

INSTANTIATE_TEST_SUITE_P(AllVersions, QrDecodeVersionTest, ::testing::Range(1, 41));

class QrDecodeMaskTest : public QrDecodeTest, public ::testing::WithParamInterface<int> {};

// Every mask pattern, on a small symbol and on one with version information and several
// alignment patterns.
TEST_P(QrDecodeMaskTest, EachMaskDecodes) {
  enc_.ForceMaskForTest(GetParam());
  for (int v : {2, 8}) {
    ExpectDecodes(qrtest::Payload(ByteCapacity(v, QR_ECC_M)), v);
    EXPECT_EQ(enc_.Mask(), GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(AllMasks, QrDecodeMaskTest, ::testing::Range(0, 8));

TEST_F(QrDecodeTest, OtherLevelsDecode) {
  for (uint8_t level : {QR_ECC_L, QR_ECC_H, QR_ECC_Q}) {
    enc_.SetEccLevel(level);
    for (int v : {1, 7, 21, 40}) ExpectDecodes(qrtest::Payload(ByteCapacity(v, level)), v);
  }
}

TEST_F(QrDecodeTest, OtherModesDecode) {
  enc_.SetMode(QR_MODE_NUMERIC);
  ExpectDecodes("0123456789012345678901234567890123", 1);
  ExpectDecodes(std::string(700, '5') + "12", 13);
  enc_.SetMode(QR_MODE_ALNUM);
  ExpectDecodes("HTTPS://EXAMPLE.JP/Q/ID 42 $%*+-./:", 2);
  // A line feed inside the text, as the list's "<br>" gives it.
  enc_.SetMode(QR_MODE_BYTE);
  ExpectDecodes("first line\nsecond line", 2);
}

}  // namespace
