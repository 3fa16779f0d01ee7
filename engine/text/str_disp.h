#pragma once
// CStrDisp: a row of glyph cells drawn from pictures of glyphs, one glyph code per cell
// (0xFFFF = blank). Numbers are right-aligned with leading zeros; text goes through the
// hiragana alphabet g_NameGlyphOrder.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/sprite/sprite.h"

inline constexpr uint16_t kBlankGlyph = 0xFFFF;
inline constexpr int kNameGlyphCount = 85;
// U+3041..U+3093, then U+30FC and U+FF01: a character's position is its glyph code.
extern const char16_t g_NameGlyphOrder[kNameGlyphCount + 1];

class CStrDisp {
 public:
  bool InitSheet(int count, const DSTextureHandle& sheet, int cellW, int cellH);
  bool InitTextures(int count, const std::vector<DSTextureHandle>& glyphTextures, int cellW, int cellH);
  bool SetLayout(int x, int y, int spacing, int width, int height);
  void SetColour(uint32_t colour);
  bool AddDefs(const DSSpriteDef* rows);

  void Clear();
  bool SetNumber(int32_t value, int32_t fill);
  bool SetText(std::u16string_view text, int alphabetLength);
  bool ShowPlaceholder();
  void Rebuild();

  bool GetBounds(DSRect& out) const;
  bool MoveCells(int first, float dx);

  std::vector<CDS_Sprite> cells;
  std::vector<DSTextureHandle> glyphs;
  std::vector<uint16_t> codes;
  uint32_t colour = kWhite;
  int32_t cellCount = 0;
  int32_t glyphCount = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint8_t dirty = 1;
};

class CNumDisp : public CStrDisp {
 public:
  int32_t lastValue = -1;
};
