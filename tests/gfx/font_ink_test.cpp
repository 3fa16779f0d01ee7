// Text on the device keeps all of its ink: every pixel the font library draws for a string, at
// the size the font chose for its cell, is drawn by the device too, the tails below the baseline
// and the kana's marks included, at the place the metrics give.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "gfx_device.h"
#include "platform/gfx/font.h"
#include "platform/gfx/font_file.h"
#include "platform/os/text.h"

namespace {

using namespace gfxtest;

// A picture of coverage, 0..255, rows top first.
struct Ink {
  int width = 0, height = 0;
  std::vector<int> alpha;
  int At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : alpha[size_t(y) * size_t(width) + size_t(x)];
  }
  int Lit() const { return int(std::count_if(alpha.begin(), alpha.end(), [](int a) { return a > 0; })); }
};

// The string as the font library renders it alone, in the face and at the point size the font
// of that cell height uses: the largest size whose cell (ascent + descent) fits. Also its
// ascent, where the baseline lies below the line's top.
Ink LibraryInk(int cell, const std::string& utf8, int* ascent) {
  Ink ink;
  const auto face = plat::FindFontFile({plat::DefaultGuiFontFace(), 700, "ja", false});
  EXPECT_TRUE(face.has_value());
  if (!face || TTF_Init() != 0) return ink;
  TTF_Font* font = TTF_OpenFontIndex(face->path.c_str(), cell, face->index);
  EXPECT_NE(font, nullptr);
  if (font) {
    int pt = cell;
    while (pt > 1 && TTF_FontHeight(font) > cell) TTF_SetFontSize(font, --pt);
    while (TTF_SetFontSize(font, pt + 1) == 0 && TTF_FontHeight(font) <= cell) ++pt;
    TTF_SetFontSize(font, pt);
    *ascent = TTF_FontAscent(font);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (argb) {
        ink.width = argb->w;
        ink.height = argb->h;
        for (int y = 0; y < argb->h; ++y)
          for (int x = 0; x < argb->w; ++x)
            ink.alpha.push_back(int(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                      size_t(y) * size_t(argb->pitch))[x] >>
                                    24));
        SDL_FreeSurface(argb);
      }
    }
    TTF_CloseFont(font);
  }
  TTF_Quit();
  return ink;
}

// The green channel of the frame around (x, y): white text over black draws its coverage.
Ink DeviceInk(const std::vector<uint32_t>& f, int x, int y, int w, int h) {
  Ink ink{w, h, {}};
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) ink.alpha.push_back(Channel(f[size_t(y + row) * 1024 + size_t(x + col)], 8));
  return ink;
}

// Row of the topmost and bottommost ink of a picture (-1 when none).
std::pair<int, int> InkRows(const Ink& ink) {
  int top = -1, bottom = -1;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.At(x, y) > 0) {
        if (top < 0) top = y;
        bottom = y;
      }
  return {top, bottom};
}

struct Case {
  int cell;
  const char* sjis;  // the system's text
};

// The cells the program's fonts use, the debug lines (16) and the loading font (26: the loading
// screen, the TEST MENU, its pages and the system log, the touch-panel error screen), and one
// between; strings with tails, and kana with their marks.
const Case kCases[] = {
    {26, "Loading... ( 050 % )"},
    {26, "g j p q y"},
    {26, "\x83\x57\x83\x83\x83\x70\x83\x93 \x82\xAC\x82\xE1\x82\xD2\x82\xE5"},  // ジャパン ぎゃぴょ
    {26, "\x81\x7E gypsy jq"},
    {16, "g j p q y Loading..."},
    {16, "\x83\x57\x83\x83\x83\x70\x83\x93 \x82\xAC\x82\xE1\x82\xD2\x82\xE5"},
    {20, "gjpqy \x82\xA9\x82\xAA"},
};

// The pixels of `want` (placed with its top-left at (dx, dy) of `got`) that `got` lacks, and
// the pixels `got` has beyond it.
struct InkDiff {
  int missing = 0, extra = 0;
};
InkDiff Compare(const Ink& got, const Ink& want, int dx, int dy) {
  InkDiff d;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const int a = got.At(x, y), b = want.At(x - dx, y - dy);
      if (b > 0 && a == 0) ++d.missing;
      if (a > 0 && b == 0) ++d.extra;
    }
  return d;
}

class FontInk : public GfxDevice {
 protected:
  void TearDown() override {
    plat::SetCachedTextLines(128);
    GfxDevice::TearDown();
  }
};

// Each string drawn the ways the program draws text: a line in a screen-high rectangle
// (DrawFormat: the loading screen, the log lines; the menus' lines are the same), a rectangle
// one cell high, and the second line of a rectangle two cells high; from the kept lines and
// rasterised afresh.
TEST_F(FontInk, TheDeviceDrawsEveryPixelTheFontLibraryDraws) {
  constexpr int kX = 40, kMargin = 8;
  for (const size_t kept : {size_t(128), size_t(0)}) {
    plat::SetCachedTextLines(kept);
    for (const Case& c : kCases) {
      const std::string utf8 = plat::SjisToUtf8(c.sjis);
      SCOPED_TRACE(testing::Message() << "cell " << c.cell << ", \"" << utf8 << "\"" << (kept ? "" : ", not kept"));
      int ascent = 0;
      const Ink want = LibraryInk(c.cell, utf8, &ascent);
      ASSERT_GT(want.Lit(), 0);

      CDS_Font* font = CreateFontObject();
      ASSERT_NE(font, nullptr);
      ASSERT_TRUE(font->Create(c.cell));
      plat::TextMetrics m;
      font->font->GetTextMetrics(&m);
      device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      const int screenHigh = 2 * c.cell + 3, oneCell = 300, secondLine = 500 + c.cell;
      font->DrawFormat(kX, 2, 0xFFFFFFFF, "%s", c.sjis);
      font->DrawText(kX, oneCell, 900, float(c.cell), c.sjis, 0xFFFFFFFF);
      font->DrawText(kX, 500, 900, float(2 * c.cell), (std::string("\n") + c.sjis).c_str(), 0xFFFFFFFF);
      const auto f = Frame();
      delete font;

      // The library's picture has its baseline `ascent` below its top; the device's line has
      // it the font's ascent below the line's top.
      for (const int top : {screenHigh, oneCell, secondLine}) {
        const Ink got = DeviceInk(f, kX - kMargin, top - kMargin, want.width + 2 * kMargin, want.height + 2 * kMargin);
        const InkDiff d = Compare(got, want, kMargin, kMargin + m.ascent - ascent);
        EXPECT_EQ(d.missing, 0) << "line at " << top << ": pixels of the library's ink the device left out";
        EXPECT_EQ(d.extra, 0) << "line at " << top << ": ink where the library draws none";
      }
    }
  }
}

// A rectangle that cuts a line's cell still cuts its ink: only a line whose cell lies inside
// keeps what hangs below it.
TEST_F(FontInk, ARectangleThatCutsTheCellCutsTheInk) {
  CDS_Font* font = CreateFontObject();
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(font->Create(26));
  font->DrawText(40, 100, 900, 20, "gjpqy", 0xFFFFFFFF);
  font->DrawText(40, 200, 900, 40, "gjpqy\ngjpqy", 0xFFFFFFFF);  // the second line's cell: 226..252
  const auto f = Frame();
  delete font;
  EXPECT_EQ(InkRows(DeviceInk(f, 0, 90, 1024, 60)).second, 100 + 20 - 1 - 90);
  EXPECT_EQ(InkRows(DeviceInk(f, 0, 190, 1024, 80)).second, 200 + 40 - 1 - 190);
}

}  // namespace
