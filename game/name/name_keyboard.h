#pragma once
// The hiragana keyboard of the name entry: 60 letter keys (a key's code is its character) and
// BACK and OK, as button rows at table positions (the panel is drawn 286 pixels lower).
#include <array>

#include "engine/ui/button.h"

inline constexpr int kNameKeyColumns = 12;
inline constexpr int kNameKeyRows = 5;
inline constexpr int kNameLetterKeys = kNameKeyColumns * kNameKeyRows;
inline constexpr int kNameKeyboardRows = kNameLetterKeys + 2;
inline constexpr float kNameKeyboardTop = 286.0f;

// The 62 keys, then the end row.
extern const std::array<DSButtonDef, kNameKeyboardRows + 1> g_NameKeyboard;
