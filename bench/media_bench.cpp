// The start-up's media work one piece at a time: pictures of the cabinet folder decoded and
// made into textures (PNG, JPEG, BMP, and the largest campaign picture a drive may bring), a
// large run-length TGA's decode and its memory, the sound table loaded from the sound pack, and the
// mixer with fading music and effects that end and start again.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_memory.h"
#include "engine/core/allocator.h"
#include "engine/file/pak_file.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/texture/texture_loader.h"
#include "platform/audio/audio_device.h"
#include "platform/gfx/picture.h"

namespace {

const std::string kGame = std::string(BRG_BINARY_DIR) + "/cabinet/d/BRGAME";

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void EnsureAllocator() {
  if (!g_SystemAllocator) g_SystemAllocator = new G_SYSTEM_ALLOCATOR;
}

// An entry of the data pack, whole.
std::vector<uint8_t> DataPackEntry(const char* name) {
  EnsureAllocator();
  CMEMPakFile pak;
  DSFILE_DATA view;
  if (!pak.Open((kGame + "/hxdata/data.bin").c_str()) || !pak.Find(name, &view)) return {};
  return std::vector<uint8_t>(view.data, view.data + view.size);
}

// A campaign picture of the largest size taken in: a PNG of 2048 x 2048 with a gradient and noise.
std::vector<uint8_t> LargestCampaignPng() {
  plat::Picture pic;
  pic.width = pic.height = 2048;
  pic.argb.resize(size_t{2048} * 2048);
  uint32_t noise = 1;
  for (uint32_t y = 0; y < 2048; ++y) {
    for (uint32_t x = 0; x < 2048; ++x) {
      noise = noise * 1103515245u + 12345u;
      pic.argb[size_t{y} * 2048 + x] = 0xFF000000u | (x / 8) << 16 | (y / 8) << 8 | (noise >> 28);
    }
  }
  const std::string path = std::string(BRG_BINARY_DIR) + "/bench_campaign_2048.png";
  return plat::SavePicturePng(pic, path.c_str()) ? ReadFile(path) : std::vector<uint8_t>{};
}

std::vector<uint8_t> PictureBytes(int kind) {
  switch (kind) {
    case 0: return DataPackEntry("IMG\\HIRAB.PNG");
    case 1: return DataPackEntry("IMG\\BG00.JPG");
    case 2: return ReadFile(kGame + "/Media/CAMPAIGN/campaign01.bmp");
    default: return LargestCampaignPng();
  }
}
const char* const kPictureLabels[] = {"PNG HiraB", "JPEG BG00", "BMP campaign01", "PNG 2048 x 2048"};

void BM_PictureDecode(benchmark::State& state) {
  const std::vector<uint8_t> bytes = PictureBytes(static_cast<int>(state.range(0)));
  if (bytes.empty()) return state.SkipWithError("no cabinet folder in this build");
  plat::Picture pic;
  for (auto _ : state) {
    if (!plat::DecodePicture(bytes.data(), bytes.size(), pic)) return state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pic.argb.data());
  }
  state.SetLabel(std::string(kPictureLabels[state.range(0)]) + " " + std::to_string(pic.width) + "x" +
                 std::to_string(pic.height));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PictureDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A run-length TGA of 4096 x 4096 at 32 bits (the picture alone is 64 MB): runs of one colour
// and raw packets of varying ones. Its decode reports the
// peak of resident memory above what the process held before, in MB and as a multiple of the
// picture's pixels.
std::vector<uint8_t> LargeRunLengthTga() {
  constexpr uint32_t kSide = 4096;
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 10;
  tga[13] = tga[15] = kSide >> 8;
  tga[16] = 32;
  tga[17] = 8;
  uint32_t noise = 1;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; x += 128) {
      const bool run = (x / 128 + y / 64) % 2 == 0;
      tga.push_back(static_cast<uint8_t>(run ? 0xFF : 0x7F));
      for (uint32_t k = 0; k < (run ? 1u : 128u); ++k) {
        noise = noise * 1103515245u + 12345u;
        tga.insert(tga.end(), {static_cast<uint8_t>(x / 16), static_cast<uint8_t>(y / 16),
                               static_cast<uint8_t>(noise >> 24), static_cast<uint8_t>(run ? 0xFF : 0x80)});
      }
    }
  }
  return tga;
}

void BM_LargeTgaDecode(benchmark::State& state) {
  const std::vector<uint8_t> bytes = LargeRunLengthTga();
  long beforeKb = 0;
  size_t pixelBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the last decode's picture was given back at the end of its turn
    benchmem::ResetPeak();
    beforeKb = benchmem::StatusKb("VmRSS");
    state.ResumeTiming();
    plat::Picture pic;
    if (!plat::DecodePicture(bytes.data(), bytes.size(), pic)) return state.SkipWithError("decode failed");
    pixelBytes = pic.argb.size() * sizeof(uint32_t);
    state.PauseTiming();
    const double peakMb = benchmem::PeakMbAbove(beforeKb);
    state.counters["peak_MB"] = peakMb;
    state.counters["peak_x_picture"] = peakMb * 1024.0 * 1024.0 / static_cast<double>(pixelBytes);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LargeTgaDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Decoded and uploaded as the loaders do it, the texture given back each time.
void BM_TextureFromPicture(benchmark::State& state) {
  const std::vector<uint8_t> bytes = PictureBytes(static_cast<int>(state.range(0)));
  if (bytes.empty()) return state.SkipWithError("no cabinet folder in this build");
  if (!benchdev::Device()) return state.SkipWithError("no device");
  for (auto _ : state) {
    DSTextureHandle texture;
    if (!LoadTextureMemoryDefault(bytes.data(), bytes.size(), texture)) return state.SkipWithError("load failed");
    benchdev::Finish();
  }
  state.SetLabel(kPictureLabels[state.range(0)]);
}
BENCHMARK(BM_TextureFromPicture)->DenseRange(0, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_SoundTableLoad(benchmark::State& state) {
  EnsureAllocator();
  CMEMPakFile pak;
  if (!pak.Open((kGame + "/hxdata/sound.bin").c_str())) return state.SkipWithError("no cabinet folder in this build");
  plat::audiotest::ForceSilent(true);
  if (!CreateSoundManager(nullptr)) return state.SkipWithError("no sound manager");
  DSSoundState host;
  PakFileSoundPakEntries entries(pak);
  host.entries = &entries;
  for (auto _ : state) {
    LoadSoundTable(&host);
    benchmark::DoNotOptimize(host.sounds.data());
    host.sounds.clear();
  }
  DestroySoundManager();
  plat::audiotest::ForceSilent(false);
}
BENCHMARK(BM_SoundTableLoad)->Unit(benchmark::kMillisecond);

// One audio period: two pieces of music fading (a volume change every period), eight looping
// effects, and eight 50 ms effects that end and are started again as soon as they have.
void BM_MixFadesAndOneShots(benchmark::State& state) {
  auto dev = plat::AudioDevice::OpenManual();
  auto make = [&](uint32_t rate, uint16_t channels, uint32_t ms) {
    std::vector<int16_t> s(size_t(rate) * ms / 1000 * channels);
    for (size_t k = 0; k < s.size(); ++k) s[k] = int16_t(8000 * std::sin(double(k) * 0.01));
    plat::WaveFormat f{plat::kWaveFormatPcm, channels, rate, rate * 2u * channels, uint16_t(2 * channels), 16, 0};
    return dev->CreateBuffer(f, s.data(), s.size() * 2);
  };
  std::vector<std::unique_ptr<plat::AudioBuffer>> music, loops, shots;
  for (int i = 0; i < 2; ++i) music.push_back(make(44100, 2, 2000));
  for (int i = 0; i < 8; ++i) loops.push_back(make(i % 2 ? 22050 : 44100, 1, 500));
  for (int i = 0; i < 8; ++i) shots.push_back(make(22050, 1, 50));
  for (auto& b : music) b->Play(true);
  for (auto& b : loops) b->Play(true);
  std::vector<float> out(512 * 2);
  int64_t period = 0;
  for (auto _ : state) {
    const auto level = int32_t(-5000 + (period * 37) % 5000);
    music[0]->SetVolume(level);
    music[1]->SetVolume(-5000 - level);
    for (auto& b : shots)
      if (!b->IsPlaying()) {
        b->SetCurrentPosition(0);
        b->Play(false);
      }
    dev->Render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
    ++period;
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixFadesAndOneShots);

}  // namespace
