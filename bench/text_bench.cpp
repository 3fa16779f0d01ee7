// Drawing the text of an operator page (a dozen lines, tab stops, the CID lines) on the real
// device, with the kept lines and with every line rasterised afresh, and the full-screen fill
// every such page draws under its text, for scale, with the device's shortcuts (the fill drawn
// as a clear, the clear a copy) and without.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_device.h"
#include "engine/geometry/colour.h"
#include "engine/sprite/sprite.h"
#include "engine/text/font.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gl_device_testing.h"

namespace {

void DrawMenuPage(CDS_Font& f) {
  static const char* const kLines[] = {"BOOKKEEPING", "SPEAKER SETTING", "GAME SETTING", "IO TEST",
                                       "CLEAR ALL & RESTORE DEFAULTS", "SYSTEM LOG", "EXIT TO SAVE CHANGINGS"};
  f.DrawFormat(20, 0, kWhite, "%s", "TEST MENU");
  int row = 2;
  for (const char* line : kLines) f.DrawFormat(120, row += 2, kWhite, "%s", line);
  f.DrawFormat(90, 16, kWhite, "%s", ">");
  f.DrawFormat(32, 23, kWhite, "CID:\t%s", "KIT-SAMPLE-0001");
  f.DrawFormat(32, 24, kWhite, "CQR:\t%d", 12);
}

void BM_TextMenuPage(benchmark::State& state) {
  CD3D* d3d = benchdev::Device();
  if (!d3d) return state.SkipWithError("no device");
  plat::SetCachedTextLines(state.range(0) ? 128 : 0);
  std::unique_ptr<CDS_Font> font(CreateFontObject());
  plat::SetCachedTextLines(128);
  if (!font || !font->Create(28)) return state.SkipWithError("no font");
  for (auto _ : state) {
    DrawMenuPage(*font);
    benchdev::Finish();
  }
  state.SetLabel(state.range(0) ? "kept lines" : "rasterised every draw");
}
BENCHMARK(BM_TextMenuPage)->Arg(1)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_FullScreenFill(benchmark::State& state) {
  CD3D* d3d = benchdev::Device();
  if (!d3d) return state.SkipWithError("no device");
  const bool shortcuts = state.range(0) != 0;
  plat::testdevice::SetDrawShortcuts(*d3d->device, shortcuts);
  CDS_Sprite background;
  background.SetRect(0, 0, 1024, 768, 0xFF202040);
  for (auto _ : state) {
    background.Draw();
    benchdev::Finish();
  }
  plat::testdevice::SetDrawShortcuts(*d3d->device, true);
  state.SetLabel(shortcuts ? "shortcuts" : "no shortcuts");
}
BENCHMARK(BM_FullScreenFill)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
