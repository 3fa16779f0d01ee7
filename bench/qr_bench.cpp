// The QR encoder against a widely used C encoder, side by side in one run: for each version
// 1-40 at level M, the longest byte string that version holds, encoded by an encoder set on
// the table folder. The peer gets the same bytes, version and level.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "system/qr/qr_capacity.h"
#include "system/qr/qr_encoder.h"
#ifdef BRG_HAVE_QRENCODE
#include "qr_peer.h"
#endif

namespace {

const std::string kTables = std::string(BRG_BINARY_DIR) + "/qrdata";

// The most bytes version v holds at level M in byte mode.
std::vector<uint8_t> PayloadFor(int version) {
  const int bits = qr::DataBits(version, QR_ECC_M) - 4 - qr::CountFieldWidth(4, version);
  std::vector<uint8_t> bytes(static_cast<size_t>(bits / 8));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>("https://q.example/r?id="[i % 23] + i / 23 % 3);
  return bytes;
}

void BM_QrEncode(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  const std::vector<uint8_t> bytes = PayloadFor(version);
  CQrEncoder encoder;
  encoder.SetEccLevel(QR_ECC_M);
  encoder.SetMode(QR_MODE_BYTE);
  encoder.SetDataFolder(kTables);
  for (auto _ : state) {
    const uint8_t* m = encoder.Encode(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!m || encoder.Version() != version) return state.SkipWithError("no symbol of that version");
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_QrEncode)->DenseRange(1, 40)->Unit(benchmark::kMicrosecond);

#ifdef BRG_HAVE_QRENCODE
void BM_QrEncodePeer(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  const std::vector<uint8_t> bytes = PayloadFor(version);
  for (auto _ : state) {
    if (PeerEncodeLevelM(bytes.data(), bytes.size(), version) != version)
      return state.SkipWithError("no symbol of that version");
  }
}
BENCHMARK(BM_QrEncodePeer)->DenseRange(1, 40)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
