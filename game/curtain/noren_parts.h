#pragma once
// The pieces a curtain is composed of: ten cloths (design B, each with the colour of its name
// and title), ten marks (design A), the titles by rank, and the three-letter name drawn from
// the name glyph sheet. Loaded once at start and shared by every curtain on screen.
#include <array>
#include <cstdint>

#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "engine/texture/texture.h"

inline constexpr int kNorenChoices = 10;  // designs A and B, and the rank rows 0-9

struct STNorenBaseRow {
  const char* picture;
  uint32_t textColour;
};
struct STNorenPlacedRow {
  const char* picture;  // null: no picture
  int32_t x, y;         // top-left corner in the curtain
};

extern const std::array<STNorenBaseRow, kNorenChoices> g_NorenBaseTable;
extern const std::array<STNorenPlacedRow, kNorenChoices> g_NorenMarkTable;
extern const std::array<STNorenPlacedRow, kNorenChoices> g_NorenTitleTable;

struct CNorenParts {
  CStrDisp nameDisplay;
  std::array<DSTextureHandle, kNorenChoices> titles;
  std::array<DSTextureHandle, kNorenChoices> marks;
  std::array<DSTextureHandle, kNorenChoices> cloths;
  // In drawing order.
  CDS_Sprite cloth;
  CDS_Sprite title;
  CDS_Sprite mark;
};

// Titles, marks and cloths in that order (a missing picture leaves an empty handle), then the
// name display on the glyph sheet. Always true.
bool LoadCurtainParts(CNorenParts& parts, const DSTextureHandle& glyphSheet);

// The resident module's parts: loaded by its Init, through the interface to the game that the
// program binds (brgame/wiring.cpp), with the name glyph sheet (shared picture 1); released with it.
extern CNorenParts g_NorenParts;
void LoadSharedCurtainParts();
void ReleaseSharedCurtainParts();
