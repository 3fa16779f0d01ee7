// Text pictures drawn with real glyphs: digit sheets, single digits and the name alphabet.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/text/str_disp.h"
#include "tools/mkassets/pictures.h"

namespace mk {

std::string Utf8(char16_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

namespace {

TextStyle DigitStyle(const Asset& a, int cellH) {
  TextStyle s;
  s.pixelHeight = cellH * 9 / 10;
  s.fill = ParseRgb(a.Get("rgb"), {255, 255, 255, 255});
  s.outline = {40, 20, 0, 255};
  s.outlineWidth = std::max(1, cellH / 24);
  return s;
}

}  // namespace

// Cells left to right, then down, in the order of the glyphs= text (code = position).
Canvas DrawGlyphSheet(const Asset& a) {
  int w = 0, h = 0, cw = 0, ch = 0;
  a.GetSize("size", &w, &h);
  a.GetSize("cells", &cw, &ch);
  Canvas c(w, h);
  const std::string glyphs = a.Get("glyphs", "0123456789");
  const int columns = std::max(1, w / cw);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    DrawTextCentred(c, std::string(1, glyphs[i]), col * cw + cw / 2.0f, row * ch + ch / 2.0f, cw - 2.0f,
                    DigitStyle(a, ch));
  }
  return c;
}

namespace {

// The result counts step their 256-pixel cells by less than a cell, as pictures with margins
// inside their cells expect: each digit keeps to its step, so that neighbours stay apart.
struct SteppedCount {
  std::string_view glyphs;  // the pictures' names up to the digit
  int drawnWidth, spacing;  // as the screen lays them out
};
constexpr SteppedCount kSteppedCounts[] = {
    {"data\\imgC\\KTP015_", 236, -80},  // after the normal game
    {"data\\imgC\\KTP031_", 256, -88},  // after the bonus game
};

// How much of a cell, in its own pixels, the layout gives one digit.
int ShownWidth(const Asset& a, int cellW) {
  for (const SteppedCount& s : kSteppedCounts)
    if (a.name.starts_with(s.glyphs)) return cellW * (s.drawnWidth + s.spacing) / s.drawnWidth;
  return cellW;
}

}  // namespace

Canvas DrawGlyph(const Asset& a) {
  int w = 0, h = 0;
  a.GetSize("size", &w, &h);
  Canvas c(w, h);
  const int shown = ShownWidth(a, w);
  // A stepped digit leaves a tenth of its step free, so two digits never touch.
  const float maxWidth = shown == w ? w - 2.0f : shown * 0.9f;
  DrawTextCentred(c, a.Get("glyph", "0"), w / 2.0f, h / 2.0f, maxWidth, DigitStyle(a, h));
  return c;
}

// The engine's name alphabet in code order. White glyphs on transparent cells: the displays tint them (black names, cloth colours).
Canvas DrawKanaSheet(const Asset& a) {
  int w = 0, h = 0, cw = 0, ch = 0;
  a.GetSize("size", &w, &h);
  a.GetSize("cells", &cw, &ch);
  Canvas c(w, h);
  const int columns = std::max(1, w / cw);
  TextStyle s;
  s.face = Face::Kana;
  s.pixelHeight = ch * 8 / 10;
  s.fill = ParseRgb(a.Get("rgb"), {255, 255, 255, 255});
  const std::u16string_view order(g_NameGlyphOrder, kNameGlyphCount);
  for (size_t i = 0; i < order.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    DrawTextCentred(c, Utf8(order[i]), col * cw + cw / 2.0f, row * ch + ch / 2.0f, static_cast<float>(cw), s);
  }
  return c;
}

}  // namespace mk
