#include <gtest/gtest.h>

#include "engine/sound/wave_reader.h"
#include "platform/audio/wave_image.h"
#include "tests/engine/sound_test_env.h"
#include "tests/support/scoped_globals.h"

namespace {
using soundtest::AllFixtures;
using soundtest::MakeWave;

std::vector<uint8_t> Bytes(const DSWaveData& d) { return std::vector<uint8_t>(d.Data(), d.Data() + d.Size()); }

uint32_t FactCount(const std::vector<uint8_t>& image) {
  for (size_t p = 12; p + 12 <= image.size();) {
    uint32_t size = image[p + 4] | image[p + 5] << 8 | image[p + 6] << 16 | uint32_t(image[p + 7]) << 24;
    if (std::equal(image.begin() + p, image.begin() + p + 4, "fact"))
      return image[p + 8] | image[p + 9] << 8 | image[p + 10] << 16 | uint32_t(image[p + 11]) << 24;
    p += 8 + size + (size & 1);
  }
  return 0;
}

// Each fixture decodes as sox decodes it, up to the "fact" count when there is one.
TEST(WaveReader, DecodesEveryFixtureAsSoxDoesUpToTheFactCount) {
  ScopedSystemAllocator allocator;
  for (const auto& f : AllFixtures()) {
    SCOPED_TRACE(f.stem);
    std::vector<uint8_t> image = soundtest::ReadFixture(std::string(f.stem) + ".wav");
    plat::WaveFormat format;
    DSWaveData pcm;
    ASSERT_TRUE(DecodeWave(image.data(), uint32_t(image.size()), &format, &pcm));
    EXPECT_EQ(format.bitsPerSample, f.bits);
    EXPECT_EQ(format.channels, f.channels);
    std::vector<int16_t> sox = soundtest::SoxDecode(f.stem);
    if (uint32_t fact = FactCount(image)) {
      ASSERT_LT(fact * f.channels, sox.size() + 1);
      sox.resize(fact * f.channels);
    }
    EXPECT_EQ(soundtest::AsSamples(Bytes(pcm), f.bits), sox);
  }
}

// Many blocks, read in pieces of every size: the same bytes as one read of the whole.
TEST(WaveReader, ReadsLongCompressedDataInPiecesOfAnySize) {
  std::vector<uint8_t> small = soundtest::ReadFixture("ima_stereo.wav");
  const uint16_t block = 512;
  const size_t dataAt = small.size() - 3584;  // "data" is the last chunk
  std::vector<uint8_t> blocks(small.begin() + dataAt, small.end()), data;
  for (int i = 0; i < 40; ++i) data.insert(data.end(), blocks.begin(), blocks.end());  // 140 KiB
  std::vector<uint8_t> extra = {0xF9, 0x01};
  std::vector<uint8_t> image = MakeWave(0x11, 2, 22050, block, 4, data, extra);

  plat::WaveFormat pcmFormat;
  std::vector<uint8_t> whole;
  ASSERT_TRUE(plat::DecodeWaveImage(image.data(), image.size(), &pcmFormat, &whole));
  ASSERT_EQ(whole.size(), 40u * 7 * 505 * 4);
  for (uint32_t piece : {1u, 3u, 1000u, 4096u, 70001u, 1u << 20}) {
    SCOPED_TRACE(piece);
    CWaveReaderACM reader;
    ASSERT_TRUE(reader.Open(image.data(), uint32_t(image.size())));
    EXPECT_EQ(reader.PcmSize(), whole.size());
    std::vector<uint8_t> got, buf(piece);
    for (int32_t n; (n = reader.Read(buf.data(), piece)) > 0;) got.insert(got.end(), buf.begin(), buf.begin() + n);
    EXPECT_EQ(got, whole);
  }
}

TEST(WaveReader, MalformedImagesFailCleanly) {
  ScopedSystemAllocator allocator;
  const std::vector<uint8_t> bytes(256, 0x33);
  std::vector<uint8_t> noData = MakeWave(1, 1, 8000, 2, 16, bytes);
  noData.resize(noData.size() - bytes.size() - 8);
  std::vector<uint8_t> shortFmt = MakeWave(1, 1, 8000, 2, 16, bytes);
  shortFmt[16] = 14;
  std::vector<uint8_t> badPredictor = MakeWave(2, 1, 8000, 32, 4, bytes,
                                               {0x32, 0, 1, 0, 0, 1, 0, 0});  // one coefficient pair
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"no data chunk", noData},
      {"format chunk under 16 bytes", shortFmt},
      {"unknown format tag", MakeWave(0x161, 2, 44100, 4, 16, bytes)},
      {"compressed with block align 0", MakeWave(0x11, 1, 8000, 0, 4, bytes, {0xF9, 0x01})},
      {"ms adpcm predictor beyond the coefficients", badPredictor},
      {"not RIFF", std::vector<uint8_t>(64, 'x')},
      {"header only", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'}},
      {"empty PCM data", MakeWave(1, 1, 8000, 2, 16, {})},
      {"less than one frame", MakeWave(1, 2, 8000, 4, 16, {1, 2, 3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plat::WaveFormat format;
    DSWaveData pcm;
    EXPECT_FALSE(DecodeWave(c.image.data(), uint32_t(c.image.size()), &format, &pcm));
  }
}

TEST(WaveReader, SizesAreBoundedByTheImageAndBuffersHoldWholeFrames) {
  ScopedSystemAllocator allocator;
  // A "data" size far past the end: only the bytes present are read, in whole frames.
  std::vector<uint8_t> image = MakeWave(1, 2, 8000, 4, 16, std::vector<uint8_t>(42, 7));
  image[image.size() - 42 - 4] = 0xFF;
  image[image.size() - 42 - 1] = 0x7F;
  plat::WaveFormat format;
  DSWaveData pcm;
  ASSERT_TRUE(DecodeWave(image.data(), uint32_t(image.size()), &format, &pcm));
  EXPECT_EQ(pcm.Size(), 40u);
  // The reader refuses a second Open and reads nothing when closed.
  CWaveReaderACM reader;
  ASSERT_TRUE(reader.Open(image.data(), uint32_t(image.size())));
  EXPECT_FALSE(reader.Open(image.data(), uint32_t(image.size())));
  reader.Close();
  uint8_t b[4];
  EXPECT_EQ(reader.Read(b, 4), 0);
}

TEST(WaveReader, DecodingNeedsTheSystemAllocator) {
  // The program's start-up has made the allocator by now: take it away for this test.
  ScopedGlobal<G_SYSTEM_ALLOCATOR*> noAllocator(g_SystemAllocator, nullptr);
  std::vector<uint8_t> image = soundtest::WaveOfMs(10);
  plat::WaveFormat format;
  DSWaveData pcm;
  EXPECT_FALSE(DecodeWave(image.data(), uint32_t(image.size()), &format, &pcm));
}

}  // namespace
