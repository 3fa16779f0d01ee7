/*
 * Fills the curtain editor's button table once, at static initialisation: the mark and cloth
 * buttons as two grids of five per row, then back and OK, then the end row that closes the table.
 */
#include "game/curtain/edit_buttons.h"

#include "engine/ui/name_input.h"

namespace {

constexpr int kMarksLeft = 16, kClothsLeft = 519, kPitchX = 98, kButtonW = 97, kButtonH = 135, kPerRow = 5;

constexpr std::array<DSButtonDef, kEditButtonRows + 1> BuildEditButtons() {
  std::array<DSButtonDef, kEditButtonRows + 1> rows{};
  for (int n = 0; n < kNorenChoices; ++n) {
    // Five buttons per row, so n = 7 lands in column 2 of row 1: x = 196 and y = 135, which puts
    // that mark button at 212 and that cloth button at 715.
    const int x = kPitchX * (n % kPerRow), y = kButtonH * (n / kPerRow);
    const auto group = static_cast<uint32_t>(n);
    rows[n] = {kEditKeyMark + group, kMarksLeft + x, y, kButtonW, kButtonH, group};
    rows[kNorenChoices + n] = {kEditKeyCloth + group, kClothsLeft + x, y, kButtonW, kButtonH, group};
  }
  rows[2 * kNorenChoices] = {KEY_BACK, 154, 276, 189, 82, 0};
  rows[2 * kNorenChoices + 1] = {KEY_OK, 684, 276, 189, 82, 0};
  rows[kEditButtonRows] = {kButtonDefEnd, 0, 0, 0, 0, 0};
  return rows;
}

}  // namespace

const std::array<DSButtonDef, kEditButtonRows + 1> g_EditButtons = BuildEditButtons();
