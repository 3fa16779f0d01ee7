#pragma once
// The curtain editor's buttons: ten marks (design A) and ten cloths (design B), each in its own
// group so that the rank can disable the better ones, then reset and OK (group 0). Table
// positions; the panel is drawn 401 pixels lower.
#include <array>
#include <cstdint>

#include "engine/ui/button.h"
#include "game/curtain/noren_parts.h"

inline constexpr uint32_t kEditKeyMark = 0x100;   // + design A
inline constexpr uint32_t kEditKeyCloth = 0x200;  // + design B
inline constexpr uint32_t kEditKeyKind = 0xFFFFFF00;
inline constexpr int kEditButtonRows = 2 * kNorenChoices + 2;
inline constexpr float kEditButtonsTop = 401.0f;

extern const std::array<DSButtonDef, kEditButtonRows + 1> g_EditButtons;
