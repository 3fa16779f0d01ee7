/*
 * Holds the picture tables for cloths, marks and titles, and loads them into a CNorenParts.
 * LoadCurtainParts gives each part one texture per table row, indexed by the same 0-9 choice, and
 * then sets up the name display on a glyph sheet. The shared instance is filled through
 * LoadSharedCurtainParts with the shared kana sheet. ReleaseSharedCurtainParts empties it again.
 * The sprites in CNorenParts are not set up here; RenderCurtain places them each time it composes
 * a picture.
 */
#include "game/curtain/noren_parts.h"

#include "engine/geometry/colour.h"
#include "engine/texture/texture_loader.h"
#include "system/resident/resident_overlays.h"

// clang-format off
const std::array<STNorenBaseRow, kNorenChoices> g_NorenBaseTable = {{
    {".\\data\\imgN\\NR_BASE_00.jpg", kWhite},
    {".\\data\\imgN\\NR_BASE_01.jpg", kWhite},
    {".\\data\\imgN\\NR_BASE_02.jpg", kWhite},
    {".\\data\\imgN\\NR_BASE_03.jpg", 0xFF000A00},
    {".\\data\\imgN\\NR_BASE_04.jpg", 0xFF281E00},
    {".\\data\\imgN\\NR_BASE_05.jpg", 0xFF1E083B},
    {".\\data\\imgN\\NR_BASE_06.jpg", 0xFF000A00},
    {".\\data\\imgN\\NR_BASE_07.jpg", 0xFF281E00},
    {".\\data\\imgN\\NR_BASE_08.jpg", 0xFF1E083B},
    {".\\data\\imgN\\NR_BASE_09.jpg", 0xFF470B1F},
}};

// Marks are placed at their own top-left corner within the 860 x 430 curtain picture.
const std::array<STNorenPlacedRow, kNorenChoices> g_NorenMarkTable = {{
    {".\\data\\imgN\\NR_MARK_00.png", 736, 282},
    {".\\data\\imgN\\NR_MARK_01.png", 579, 282},
    {".\\data\\imgN\\NR_MARK_02.png", 789, 284},
    {".\\data\\imgN\\NR_MARK_03.png", 692, 306},
    {".\\data\\imgN\\NR_MARK_04.png", 702, 304},
    {".\\data\\imgN\\NR_MARK_05.png", 655, 306},
    {".\\data\\imgN\\NR_MARK_06.png", 771, 284},
    {".\\data\\imgN\\NR_MARK_07.png", 797, 283},
    {".\\data\\imgN\\NR_MARK_08.png", 403, 160},
    {".\\data\\imgN\\NR_MARK_09.png", 719, 301},
}};

// There is no title picture numbered 04, and rank 9 has none.
const std::array<STNorenPlacedRow, kNorenChoices> g_NorenTitleTable = {{
    {".\\data\\imgN\\NR_TITLE_00.png", 5, 234},
    {".\\data\\imgN\\NR_TITLE_01.png", 8, 234},
    {".\\data\\imgN\\NR_TITLE_02.png", 8, 234},
    {".\\data\\imgN\\NR_TITLE_03.png", 8, 234},
    {".\\data\\imgN\\NR_TITLE_05.png", 5, 234},
    {".\\data\\imgN\\NR_TITLE_06.png", 5, 234},
    {".\\data\\imgN\\NR_TITLE_07.png", 5, 234},
    {".\\data\\imgN\\NR_TITLE_08.png", 5, 234},
    {".\\data\\imgN\\NR_TITLE_09.png", 33, 235},
    {nullptr, 0, 0},
}};
// clang-format on

CNorenParts g_NorenParts;

namespace {

constexpr int kNameCells = 3;
constexpr int kGlyphCell = 100;
constexpr int kNameX = 63, kNameY = 350, kNameSpacing = 24, kNameCellW = 96, kNameCellH = 74;

// A null picture resets the handle, so reloading into the same parts never keeps a picture from an
// earlier load.
void LoadPicture(const char* name, DSTextureHandle& out) {
  if (name) {
    LoadTextureFile(name, out, 0, &kDefaultTextureLoadParam);
  } else {
    out.Reset();
  }
}

}  // namespace

bool LoadCurtainParts(CNorenParts& parts, const DSTextureHandle& glyphSheet) {
  for (int i = 0; i < kNorenChoices; ++i) LoadPicture(g_NorenTitleTable[i].picture, parts.titles[i]);
  for (int i = 0; i < kNorenChoices; ++i) LoadPicture(g_NorenMarkTable[i].picture, parts.marks[i]);
  for (int i = 0; i < kNorenChoices; ++i) LoadPicture(g_NorenBaseTable[i].picture, parts.cloths[i]);
  // Three name cells, each cut from the glyph sheet as a 100 x 100 cell.
  parts.nameDisplay.InitSheet(kNameCells, glyphSheet, kGlyphCell, kGlyphCell);
  // The name starts at (63, 350), with each letter drawn 96 x 74 and spaced 24 apart.
  parts.nameDisplay.SetLayout(kNameX, kNameY, kNameSpacing, kNameCellW, kNameCellH);
  return true;
}

void LoadSharedCurtainParts() { LoadCurtainParts(g_NorenParts, GetSharedTexture(SHARED_TEX_KANA)); }

// Releases by assigning a default-constructed CNorenParts, which replaces every handle, the name
// display and every sprite at once.
void ReleaseSharedCurtainParts() { g_NorenParts = CNorenParts{}; }
