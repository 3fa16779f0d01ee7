#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/wave_image.h"
#include "platform/os/clock.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/scoped_globals.h"

namespace {

plat::WaveFormat Mono16(uint32_t rate) { return {plat::kWaveFormatPcm, 1, rate, rate * 2, 2, 16, 0}; }

std::vector<int16_t> Constant(size_t n, int16_t v) { return std::vector<int16_t>(n, v); }

std::vector<int16_t> Sine(size_t n, double period, double amplitude = 12000) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * i / period)));
  return s;
}

std::unique_ptr<plat::AudioBuffer> MakeBuffer(plat::AudioDevice& dev, const std::vector<int16_t>& s,
                                              uint32_t rate) {
  std::vector<uint8_t> bytes = soundtest::Pcm16(s);
  return dev.CreateBuffer(Mono16(rate), bytes.data(), bytes.size());
}

std::vector<float> Render(plat::AudioDevice& dev, uint32_t frames) {
  std::vector<float> out(frames * 2);
  dev.Render(out.data(), frames);
  return out;
}

// Renders in periods until the buffer stops; the output frames it played.
uint32_t FramesUntilStopped(plat::AudioDevice& dev, plat::AudioBuffer& b, uint32_t period) {
  uint32_t frames = 0;
  while (b.IsPlaying() && frames < 10 * 48000) {
    Render(dev, period);
    frames += period;
  }
  return frames;
}

TEST(AudioMixer, VolumeScalesTheAmplitude) {
  auto dev = plat::AudioDevice::OpenManual();
  auto b = MakeBuffer(*dev, Constant(4800, 16384), 48000);
  ASSERT_TRUE(b);
  struct Case {
    int32_t volume;
    float amplitude;
  } cases[] = {{0, 0.5f}, {-602, 0.25f}, {-2000, 0.05f}, {-10000, 0.0f}, {-12000, 0.0f}, {300, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    ASSERT_TRUE(b->SetVolume(c.volume));
    EXPECT_EQ(b->Volume(), std::clamp(c.volume, plat::kVolumeMin, plat::kVolumeMax));
    b->SetCurrentPosition(0);
    b->Play(false);
    std::vector<float> out = Render(*dev, 480);
    EXPECT_NEAR(out[100], c.amplitude, 1e-4f);
    EXPECT_EQ(out[100], out[101]);  // mono to both sides
    b->Stop();
  }
}

TEST(AudioMixer, PlaysFromTheStartToTheEndOnceAndReportsIt) {
  auto dev = plat::AudioDevice::OpenManual();
  auto b = MakeBuffer(*dev, Constant(4800, 1000), 24000);  // 0.2 s
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->IsPlaying());
  b->Play(false);
  EXPECT_TRUE(b->IsPlaying());  // at once, before anything was mixed
  EXPECT_EQ(FramesUntilStopped(*dev, *b, 96), 9600u);
  // Twice the rate: half the time.
  b->SetCurrentPosition(0);
  ASSERT_TRUE(b->SetFrequency(48000));
  EXPECT_EQ(b->Frequency(), 48000u);
  b->Play(false);
  EXPECT_EQ(FramesUntilStopped(*dev, *b, 96), 4800u);
  // 0 is the buffer's own rate again; rates outside the device's range are refused.
  EXPECT_TRUE(b->SetFrequency(0));
  EXPECT_EQ(b->Frequency(), 24000u);
  EXPECT_FALSE(b->SetFrequency(plat::kMaxBufferRate + 1));
  EXPECT_FALSE(b->SetFrequency(plat::kMinBufferRate - 1));
  EXPECT_EQ(b->Frequency(), 24000u);
}

TEST(AudioMixer, ALoopWrapsWithoutASeam) {
  auto dev = plat::AudioDevice::OpenManual();
  // 1 kHz at 24 kHz: period 24 samples, ten periods in the buffer, resampled to 48 kHz.
  std::vector<int16_t> s = Sine(240, 24);
  auto b = MakeBuffer(*dev, s, 24000);
  b->Play(true);
  std::vector<float> out = Render(*dev, 2000);
  EXPECT_TRUE(b->IsPlaying());
  for (uint32_t i = 0; i < 2000; ++i) {
    // Output frame i sits at source frame i/2: a sample, or half-way to the next one.
    size_t k = (i / 2) % 240, next = (k + 1) % 240;
    float expected = (i % 2 == 0 ? s[k] : (s[k] + s[next]) / 2.0f) / 32768.0f;
    ASSERT_NEAR(out[2 * i], expected, 1e-5f) << i;
  }
}

TEST(AudioMixer, DuplicatesShareSamplesAndPlayIndependently) {
  auto dev = plat::AudioDevice::OpenManual();
  auto a = MakeBuffer(*dev, Constant(960, 8192), 48000);
  a->SetVolume(-602);
  auto b = a->Duplicate();
  ASSERT_TRUE(b);
  EXPECT_EQ(&a->Samples(), &b->Samples());
  EXPECT_EQ(b->Volume(), -602);
  EXPECT_FALSE(b->IsPlaying());
  a->Play(false);
  Render(*dev, 480);
  b->Play(false);
  std::vector<float> both = Render(*dev, 480);
  EXPECT_NEAR(both[0], 2 * 0.125f, 1e-4f);  // the two overlap
  EXPECT_FALSE(a->IsPlaying());           // a has reached its end
  EXPECT_TRUE(b->IsPlaying());
  std::vector<float> rest = Render(*dev, 480);
  EXPECT_NEAR(rest[0], 0.125f, 1e-4f);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(Render(*dev, 10)[0], 0.0f);
}

TEST(AudioMixer, CreatesOnlyPlayablePcm) {
  auto dev = plat::AudioDevice::OpenManual();
  const uint8_t bytes[8] = {};
  plat::WaveFormat stereo8{plat::kWaveFormatPcm, 2, 22050, 44100, 2, 8, 0};
  auto b = dev->CreateBuffer(stereo8, bytes, 7);  // three whole frames
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Samples().frames, 3u);
  EXPECT_EQ(b->Samples().samples[0], -32768);  // 8-bit is unsigned
  EXPECT_FALSE(dev->CreateBuffer(stereo8, bytes, 1));
  EXPECT_FALSE(dev->CreateBuffer({plat::kWaveFormatALaw, 1, 8000, 8000, 1, 8, 0}, bytes, 8));
  EXPECT_FALSE(dev->CreateBuffer({plat::kWaveFormatPcm, 1, 8000, 16000, 1, 16, 0}, bytes, 8));
  EXPECT_FALSE(dev->CreateBuffer(Mono16(50), bytes, 8));
}

TEST(AudioDevice, WithoutSpeakersSoundsEndOnTheProgramClock) {
  ScopedTestClock clock(5000);
  plat::audiotest::ForceSilent(true);
  auto dev = plat::AudioDevice::Open();
  EXPECT_EQ(dev->GetOutput(), plat::AudioDevice::Output::Silent);
  auto b = MakeBuffer(*dev, Constant(2205, 1000), 22050);  // 100 ms
  b->Play(false);
  plat::testclock::Advance(99);
  EXPECT_TRUE(b->IsPlaying());
  plat::testclock::Advance(2);
  EXPECT_FALSE(b->IsPlaying());
  b->SetCurrentPosition(0);
  b->Play(true);
  plat::testclock::Advance(100000);
  EXPECT_TRUE(b->IsPlaying());

  // The one-shot player for whole wave images.
  std::vector<uint8_t> wave = soundtest::ReadFixture("msadpcm_mono.wav");  // 2500 frames at 11025 Hz
  EXPECT_TRUE(plat::PlayWaveImage(wave.data(), wave.size()));
  EXPECT_TRUE(plat::IsWaveImagePlaying());
  plat::testclock::Advance(200);
  EXPECT_TRUE(plat::IsWaveImagePlaying());
  plat::testclock::Advance(30);
  EXPECT_FALSE(plat::IsWaveImagePlaying());
  EXPECT_TRUE(plat::PlayWaveImage(wave.data(), wave.size()));
  plat::StopWaveImage();
  EXPECT_FALSE(plat::IsWaveImagePlaying());
  EXPECT_FALSE(plat::PlayWaveImage(wave.data(), 20));
  plat::audiotest::ForceSilent(false);
}

// SDL's disk driver writes the mix to a file: it must hold exactly what the mixer renders.
TEST(AudioDevice, TheDiskDriverWritesTheMix) {
  std::string path = std::string(BRG_BINARY_DIR) + "/audio_disk_test.raw";
  std::filesystem::remove(path);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  std::vector<int16_t> s = Sine(4410, 22.05 * 4);  // 0.2 s of 250 Hz at 22,050 Hz
  s[0] = 9000;                                     // the first frame marks the start
  {
    auto dev = plat::AudioDevice::Open();
    ASSERT_EQ(dev->GetOutput(), plat::AudioDevice::Output::Speakers);
    auto b = MakeBuffer(*dev, s, 22050);
    b->SetVolume(-300);
    b->Play(false);
    for (int i = 0; i < 300 && b->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(b->IsPlaying());
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(path, std::ios::binary);
  std::vector<float> file;
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) file.push_back(v);
  auto first = std::find_if(file.begin(), file.end(), [](float x) { return x != 0.0f; });
  ASSERT_NE(first, file.end());
  const size_t start = size_t(first - file.begin());

  auto ref = plat::AudioDevice::OpenManual();
  auto rb = MakeBuffer(*ref, s, 22050);
  rb->SetVolume(-300);
  rb->Play(false);
  const uint32_t frames = 9600 + 100;  // the sound and a little silence after it
  std::vector<float> mix = Render(*ref, frames);
  ASSERT_GE(file.size() - start, mix.size());
  for (size_t i = 0; i < mix.size(); ++i) ASSERT_FLOAT_EQ(file[start + i], mix[i]) << i;
}

}  // namespace
