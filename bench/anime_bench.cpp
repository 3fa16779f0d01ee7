#include <benchmark/benchmark.h>

#include <vector>

#include "engine/geometry/colour.h"
#include "engine/sprite/anime_spr_tbl.h"

namespace {

// A screen's table of animated sprites: one frame's update, with every element tweening, or
// with every element idle (the common case between motions).
void BM_AnimeTableUpdate(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  std::vector<DSSpriteDef> rows;
  for (int i = 0; i < 64; ++i) rows.push_back({i, 1, i * 16, 100, 64, 32, 0, 0, 64, 32, kWhite, nullptr, 0});
  rows.push_back({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0});
  CDS_AnimeSprTbl tbl;
  tbl.LoadDefs(rows.data());
  tbl.Update(16);
  for (auto _ : state) {
    if (moving && !tbl.sprites[0].IsActive()) {
      for (CDS_AnimeSpr& s : tbl.sprites) s.MoveTo(1000, 100, 50, 2.0f, 0.5f);
    }
    tbl.Update(16);
    benchmark::DoNotOptimize(tbl.sprites[0].vtx[0]);
  }
}
BENCHMARK(BM_AnimeTableUpdate)->Arg(0)->Arg(1);

}  // namespace
