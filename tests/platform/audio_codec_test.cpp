#include <gtest/gtest.h>

#include "platform/audio/g711.h"
#include "platform/audio/wave_codec.h"
#include "platform/audio/wave_image.h"
#include "tests/support/sound_fixtures.h"

namespace {
using soundtest::AllFixtures;

// The platform decoder converts every whole block, as sox does.
TEST(WaveImage, DecodesEveryFixtureAsSoxDoes) {
  for (const auto& f : AllFixtures()) {
    SCOPED_TRACE(f.stem);
    std::vector<uint8_t> image = soundtest::ReadFixture(std::string(f.stem) + ".wav");
    ASSERT_FALSE(image.empty());
    plat::WaveFormat pcm;
    std::vector<uint8_t> data;
    ASSERT_TRUE(plat::DecodeWaveImage(image.data(), image.size(), &pcm, &data));
    EXPECT_EQ(pcm.formatTag, plat::kWaveFormatPcm);
    EXPECT_EQ(pcm.bitsPerSample, f.bits);
    EXPECT_EQ(pcm.channels, f.channels);
    EXPECT_EQ(soundtest::AsSamples(data, f.bits), soundtest::SoxDecode(f.stem));
  }
}

TEST(WaveImage, RejectsUnknownFormatsAndDamagedImages) {
  const std::vector<uint8_t> bytes(64, 0x11);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"unknown tag", soundtest::MakeWave(0x55, 1, 8000, 1, 8, bytes)},
      {"block align 0", soundtest::MakeWave(plat::kWaveFormatALaw, 1, 8000, 0, 8, bytes)},
      {"ms adpcm without coefficients", soundtest::MakeWave(plat::kWaveFormatMsAdpcm, 1, 8000, 32, 4, bytes)},
      {"24-bit pcm", soundtest::MakeWave(1, 1, 8000, 3, 24, bytes)},
      {"not a wave", std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plat::WaveFormat pcm;
    std::vector<uint8_t> data;
    EXPECT_FALSE(plat::DecodeWaveImage(c.image.data(), c.image.size(), &pcm, &data));
  }
}

TEST(WaveCodec, ConvertsWholeBlocksThatFit) {
  plat::WaveFormat src{plat::kWaveFormatMuLaw, 2, 8000, 16000, 2, 8, 0}, pcm;
  ASSERT_TRUE(plat::WaveCodec::SuggestPcm(src, &pcm));
  EXPECT_EQ(pcm.bitsPerSample, 16);
  EXPECT_EQ(pcm.blockAlign, 4);
  plat::WaveCodec codec;
  ASSERT_TRUE(codec.Open(src, nullptr, 0, pcm));
  EXPECT_EQ(codec.PcmSize(7), 12u);  // three whole blocks
  const uint8_t in[7] = {0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF, 0x00};
  uint8_t out[10];
  uint32_t used = 0, made = 0;
  ASSERT_TRUE(codec.Convert(in, 7, out, sizeof out, &used, &made));
  EXPECT_EQ(used, 4u);  // only two blocks fit into 10 bytes
  EXPECT_EQ(made, 8u);
  // G.711 reference points: the two zero codes and the extremes.
  EXPECT_EQ(plat::MuLawToLinear(0xFF), 0);
  EXPECT_EQ(plat::MuLawToLinear(0x00), -32124);
  EXPECT_EQ(plat::MuLawToLinear(0x80), 32124);
  EXPECT_EQ(plat::ALawToLinear(0xD5), 8);
  EXPECT_EQ(plat::ALawToLinear(0x2A), -32256);
}

}  // namespace

// A damaged block (msadpcm_runaway.wav: the largest delta, then codes whose adaptation triples
// it at every sample) decodes to bounded noise: the step stays in the 16-bit range instead of
// overflowing, which the sanitizer build reports.
TEST(WaveImage, DamagedMsAdpcmBlockKeepsItsStepBounded) {
  std::vector<uint8_t> image = soundtest::ReadFixture("msadpcm_runaway.wav");
  ASSERT_FALSE(image.empty());
  plat::WaveFormat pcm;
  std::vector<uint8_t> data;
  ASSERT_TRUE(plat::DecodeWaveImage(image.data(), image.size(), &pcm, &data));
  const std::vector<int16_t> samples = soundtest::AsSamples(data, 16);
  ASSERT_EQ(samples.size(), 500u);
  // Each code subtracts eight steps: the samples sit at the bottom of the range.
  for (size_t i = 2; i < samples.size(); ++i) ASSERT_EQ(samples[i], -32768) << "sample " << i;
}
