// A large rental QR list (100,000 URL-length entries, about 11 MB): taken in from a drive, and
// the stored list loaded as at every start. Each run reports the peak of the process's resident
// memory above what it held before, in MB and as a multiple of the list file's size. The import
// includes its two 100 ms waits for the drive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_memory.h"
#include "platform/os/files.h"
#include "system/qr/qr_import.h"
#include "system/qr/rental_qr_list.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 100000;

std::string LargeList() {
  std::string text = "CID-LARGE\r\nhttps://b.example/r\r\nhttps://a.example/q\r\n1234\r\nid=\r\ncode=";
  for (int i = 0; i < kEntries; ++i)
    text += "\r\nhttps://campaign.example.com/rental/2026/winter/redeem/arcade?serial=" + std::to_string(1000000 + i) +
            "&check=" + std::to_string(i * 7919 % 100003) + "&shop=0042&lang=ja&v=2026";
  return text;
}

using benchmem::ResetPeak;
using benchmem::StatusKb;

// A game folder with its Media folder and drive d:, the list file on the drive; left as it was.
class Cabinet {
 public:
  Cabinet() : root_(fs::temp_directory_path() / ("brg_qr_list_bench_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "game" / "Media");
    fs::create_directories(root_ / "drive_d");
    oldCwd_ = plat::WorkingDirectory();
    plat::SetWorkingDirectory((root_ / "game").string());
    plat::SetDriveRoot('d', (root_ / "drive_d").string());
  }
  ~Cabinet() {
    plat::SetWorkingDirectory(oldCwd_);
    plat::SetDriveRoot('d', "");
    fs::remove_all(root_);
  }
  void PutListOnDrive(const std::string& text) { std::ofstream(root_ / "drive_d" / kQrListName, std::ios::binary) << text; }
  void ForgetStoredList() { fs::remove(root_ / "game" / "Media" / kQrListName); }

 private:
  fs::path root_;
  std::string oldCwd_;
};

void ReportPeak(benchmark::State& state, long beforeKb, size_t fileBytes) {
  const double peakMb = benchmem::PeakMbAbove(beforeKb);
  state.counters["peak_MB"] = peakMb;
  state.counters["peak_x_file"] = peakMb * 1024.0 * 1024.0 / static_cast<double>(fileBytes);
}

void BM_QrListImport(benchmark::State& state) {
  const std::string text = LargeList();
  Cabinet cabinet;
  long beforeKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cabinet.ForgetStoredList();
    cabinet.PutListOnDrive(text);
    CRentalQrList list;
    list.Open();
    ResetPeak();
    beforeKb = StatusKb("VmRSS");
    state.ResumeTiming();
    if (ImportQrListFromDrive("d:", list) != QrListImport::Imported || list.GetEntryCount() != kEntries)
      return state.SkipWithError("the large list was not taken in");
  }
  ReportPeak(state, beforeKb, text.size());
}
BENCHMARK(BM_QrListImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_QrListLoad(benchmark::State& state) {
  const std::string text = LargeList();
  Cabinet cabinet;
  {
    const auto stored = MakeStoredQrList(1234, kEntries + 6, std::vector<uint8_t>(text.begin(), text.end()));
    std::ofstream(fs::path("Media") / kQrListName, std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
  }
  long beforeKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    beforeKb = StatusKb("VmRSS");
    state.ResumeTiming();
    CRentalQrList list;
    list.Open();
    if (list.GetEntryCount() != kEntries) return state.SkipWithError("the stored list did not load");
    benchmark::DoNotOptimize(list.BuildPayload(kEntries - 1));
  }
  ReportPeak(state, beforeKb, text.size());
}
BENCHMARK(BM_QrListLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
