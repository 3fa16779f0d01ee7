/*
 * Builds the name keyboard's button table at compile time from the letter grid, followed by BACK,
 * OK and the end marker.
 */
#include "game/name/name_keyboard.h"

#include "engine/ui/name_input.h"

namespace {

// By rows: U+309B and U+309C are the voicing marks, U+3000 an ideographic space.
constexpr char16_t kLetters[kNameKeyRows][kNameKeyColumns + 1] = {
    u"あかさたなはまやらわぁゃ",
    u"いきしちにひみゆりをぃゅ",
    u"うくすつぬふむよるんぅょ",
    u"えけせてねへめ\u309Bれ\u30FCぇっ",
    u"おこそとのほも\u309Cろ\u3000ぉ\uFF01",
};
constexpr int kKeyLeft = 82, kKeyPitch = 72, kKeySide = 71;

constexpr std::array<DSButtonDef, kNameKeyboardRows + 1> BuildKeyboard() {
  std::array<DSButtonDef, kNameKeyboardRows + 1> rows{};
  for (int r = 0; r < kNameKeyRows; ++r)
    for (int c = 0; c < kNameKeyColumns; ++c)
      rows[r * kNameKeyColumns + c] = {kLetters[r][c], kKeyLeft + kKeyPitch * c, kKeyPitch * r, kKeySide, kKeySide, 0};
  rows[kNameLetterKeys] = {KEY_BACK, 154, 372, 190, 85, 0};
  rows[kNameLetterKeys + 1] = {KEY_OK, 684, 372, 190, 85, 0};
  rows[kNameKeyboardRows] = {kButtonDefEnd, 0, 0, 0, 0, 0};
  return rows;
}

}  // namespace

const std::array<DSButtonDef, kNameKeyboardRows + 1> g_NameKeyboard = BuildKeyboard();
