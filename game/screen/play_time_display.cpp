/*
 * Lays out a big-digit play-time counter in tenths of a second, with the tenths digit moved right
 * past a decimal point.
 */
#include "game/screen/play_time_display.h"

#include "engine/geometry/colour.h"
#include "engine/sprite/sprite_def.h"
#include "system/resident/resident_overlays.h"

namespace {
constexpr uint32_t kThreeDigitsFromMs = 100000;
constexpr int kCellW = 102;
constexpr int kX = 305, kY = 19;
constexpr float kTenthsGap = 49.0f;

const DSSpriteDef kDecimalPoint[] = {
    ImageRow(204, 64, ".\\data\\img\\Num_Bdot.png"),
    kSpriteDefEndRow,
};
}  // namespace

void InitPlayTimeDisplay(CNumDisp& display, uint32_t playMs) {
  // The digits count tenths: 99 999 ms is 999 tenths (three cells, 99.9), and 100 000 ms is 1000
  // tenths (four cells, 100.0).
  const int cells = playMs < kThreeDigitsFromMs ? 3 : 4;
  display.InitSheet(cells, GetSharedTexture(SHARED_TEX_BIG_DIGITS), kCellW, 0);
  display.SetLayout(kX, kY, 0, 0, 0);
  // The last digit, the tenths, is pushed right by the gap that the decimal point fills.
  display.MoveCells(cells - 1, kTenthsGap);
  // The point's definition is added after the digit cells, so its index equals the cell count.
  display.AddDefs(kDecimalPoint);
  display.SetColour(kWhite);
  if (cells == 4) {
    // The point follows the extra digit, and the whole display moves half a cell left.
    display.MoveCells(cells, static_cast<float>(kCellW));
    display.MoveCells(0, -kCellW / 2.0f);
  }
}
