// Text on the device: placed where the metrics say, tabs, clipping, colour, Shift-JIS with its
// kana drawn as their own glyphs, the bold weight, and the device's states left as they were.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/text/font.h"
#include "gfx_device.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text_line_cache.h"
#include "platform/os/text.h"

namespace {

using namespace gfxtest;

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool Empty() const { return left > right; }
};

// The bounding box of lit pixels inside [x0, x1) x [y0, y1).
Box LitBox(const std::vector<uint32_t>& f, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (f[size_t(y) * 1024 + size_t(x)] & 0xFFFFFF) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

class FontRender : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    font = CreateFontObject();
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->Create(16));
  }
  void TearDown() override {
    delete font;
    GfxDevice::TearDown();
  }
  CDS_Font* font = nullptr;
};

TEST_F(FontRender, MetricsAndPlacement) {
  EXPECT_EQ(font->height, 16);
  EXPECT_GT(font->aveCharWidth, 4);
  EXPECT_LT(font->aveCharWidth, 16);
  EXPECT_NE(font->handle, 0u);

  // Line 2 of a 16-pixel font starts at y = 35; the capital's top lies below that, within the
  // ascent, its foot on the baseline.
  font->DrawFormat(10, 2, 0xFFFFFFFF, "H%d", 1);
  plat::TextMetrics m;
  font->font->GetTextMetrics(&m);
  const auto f = Frame();
  Save(f, "font_placement.png");
  const Box b = LitBox(f, 0, 0, 200, 100);
  ASSERT_FALSE(b.Empty());
  EXPECT_GE(b.top, 35);
  EXPECT_LE(b.top, 35 + m.ascent / 2);
  EXPECT_GE(b.bottom, 35 + m.ascent - 3);
  EXPECT_LE(b.bottom, 35 + m.ascent);
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.left, 12);
  EXPECT_TRUE(LitBox(f, 0, 0, 1024, 35).Empty());
}

TEST_F(FontRender, NewLinesTabsClippingAndColour) {
  const int tab = font->aveCharWidth * 8;
  font->DrawText(100, 100, 400, 100, "I\tI\nI", 0xFF00FF00);
  // Clipped: only the top 5 pixels of the cell survive.
  font->DrawText(100, 300, 400, 5, "HHHH", 0xFFFF0000);
  const auto f = Frame();
  const Box first = LitBox(f, 100, 100, 100 + tab, 116);
  const Box second = LitBox(f, 100 + tab, 100, 500, 116);
  const Box below = LitBox(f, 100, 116, 500, 132);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(second.Empty());
  ASSERT_FALSE(below.Empty());
  EXPECT_EQ(second.left - first.left, tab);
  EXPECT_EQ(below.left, first.left);
  EXPECT_EQ(below.top - first.top, 16);
  uint32_t brightest = 0;
  for (int x = first.left; x <= first.right; ++x) brightest = std::max(brightest, f[size_t(first.top + 4) * 1024 + x]);
  EXPECT_EQ(brightest, 0xFF00FF00u);
  const Box clipped = LitBox(f, 100, 290, 500, 330);
  ASSERT_FALSE(clipped.Empty());
  EXPECT_LE(clipped.bottom, 304);
}

TEST_F(FontRender, ShiftJisIsConvertedAtTheDraw) {
  // "\xC3\x97" (U+00D7) is 0x81 0x7E in Shift-JIS; DejaVu has it, so it draws as one glyph,
  // the same as the UTF-8 text would.
  font->DrawText(0, 0, 200, 20, "\x81\x7E", 0xFFFFFFFF);
  const Box sjis = LitBox(Frame(), 0, 0, 200, 20);
  ASSERT_FALSE(sjis.Empty());
  EXPECT_LT(sjis.right - sjis.left, font->aveCharWidth * 2);
  EXPECT_EQ(plat::SjisToUtf8("\x81\x7E"), "\xC3\x97");
}

// The lit pixels of a draw, cropped to their box: a glyph's picture, independent of where it
// was drawn.
std::vector<uint32_t> Crop(const std::vector<uint32_t>& f, const Box& b) {
  std::vector<uint32_t> out;
  for (int y = b.top; y <= b.bottom; ++y)
    for (int x = b.left; x <= b.right; ++x) out.push_back(f[size_t(y) * 1024 + size_t(x)]);
  out.push_back(uint32_t(b.right - b.left));  // so two crops of different shape never match
  return out;
}

TEST_F(FontRender, KanaAndLatinOfOneLineDrawAsTheirOwnGlyphs) {
  // A face without kana draws each of them as the same missing-glyph box, the picture of a
  // character no face has (0xF0 0x40 is the first user-defined character, U+E000).
  const char* const line = "\x83\x41\x83\x43\x82\xA0\x82\xA2\x81\x5B Kana";
  const char* const characters[] = {"\x83\x41", "\x83\x43", "\x82\xA0", "\x82\xA2", "\x81\x5B", "K", "a"};
  font->DrawText(10, 10, 600, 20, line, 0xFFFFFFFF);
  font->DrawText(10, 40, 100, 20, "\xF0\x40", 0xFFFFFFFF);
  const auto f = Frame();
  Save(f, "font_kana_line.png");
  const Box drawn = LitBox(f, 0, 10, 1024, 30);
  ASSERT_FALSE(drawn.Empty());
  const Box missing = LitBox(f, 0, 40, 1024, 60);
  const std::vector<uint32_t> box = missing.Empty() ? std::vector<uint32_t>{} : Crop(f, missing);

  std::vector<std::vector<uint32_t>> glyphs;
  int width = 0;
  for (const char* c : characters) {
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    font->DrawText(10, 10, 100, 20, c, 0xFFFFFFFF);
    const auto g = Frame();
    const Box b = LitBox(g, 0, 0, 1024, 40);
    ASSERT_FALSE(b.Empty()) << c;
    glyphs.push_back(Crop(g, b));
    EXPECT_NE(glyphs.back(), box) << "a missing-glyph box for " << plat::SjisToUtf8(c);
    width += b.right - b.left;
  }
  for (size_t i = 0; i < glyphs.size(); ++i)
    for (size_t j = i + 1; j < glyphs.size(); ++j)
      EXPECT_NE(glyphs[i], glyphs[j]) << plat::SjisToUtf8(characters[i]) << " and " << plat::SjisToUtf8(characters[j]);
  // The line holds them all side by side.
  EXPECT_GT(drawn.right - drawn.left, width);
}

TEST_F(FontRender, TheBoldWeightDrawsHeavierKana) {
  auto litPixels = [&](uint32_t weight) {
    plat::FontDesc desc;
    desc.height = 16;
    desc.weight = weight;
    std::strncpy(desc.faceName, plat::DefaultGuiFontFace(), sizeof desc.faceName - 1);
    std::unique_ptr<plat::Font> f;
    EXPECT_EQ(plat::CreateFont(device, desc, &f), plat::D3D_OK);
    if (!f) return 0;
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    f->DrawText("\x83\x4A\x83\x69\x82\xA9\x82\xC8 Kana", -1, {0, 0, 400, 20}, 0, 0xFFFFFFFF);
    int lit = 0;
    for (uint32_t p : Frame()) lit += (p & 0xFF) > 0x80;
    return lit;
  };
  const int regular = litPixels(400), bold = litPixels(plat::FW_BOLD);
  ASSERT_GT(regular, 0);
  EXPECT_GT(bold, regular * 11 / 10) << "regular " << regular << ", bold " << bold;
}

TEST_F(FontRender, LeavesTheDeviceStatesAsItFoundThem) {
  d3d.SetDefaultStates();
  device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
  device->SetSamplerState(0, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_WRAP);
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_SELECTARG2);
  device->SetViewport({10, 10, 500, 500, 0, 1});
  std::vector<uint32_t> before;
  auto snapshot = [&] {
    std::vector<uint32_t> s;
    for (uint32_t i = 0; i < plat::kRenderStateCount; ++i) s.push_back(device->GetRenderState(i));
    for (uint32_t st = 0; st < 2; ++st)
      for (uint32_t i = 0; i < plat::kTextureStageStateCount; ++i) s.push_back(device->GetTextureStageState(st, i));
    for (uint32_t i = 0; i < plat::kSamplerStateCount; ++i) s.push_back(device->GetSamplerState(0, i));
    plat::Viewport vp;
    device->GetViewport(&vp);
    s.insert(s.end(), {vp.x, vp.y, vp.width, vp.height, device->GetFVF()});
    return s;
  };
  before = snapshot();
  font->DrawText(20, 20, 300, 100, "TEXT", 0xFFFFFFFF);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(device->GetTexture(0), nullptr);
}

TEST_F(FontRender, LostDeviceAndNoFont) {
  font->DrawText(0, 0, 100, 20, "A", 0xFFFFFFFF);
  g_DeviceInst->OnLostDevice();
  plat::testdevice::LoseDevice(*d3d.device);
  d3d.BeginFrame();
  d3d.EndFrame();
  plat::testdevice::AllowReset(*d3d.device);
  ASSERT_TRUE(d3d.ResetDevice());  // the font gave up its device state
  ASSERT_TRUE(g_DeviceInst->OnResetDevice());
  font->DrawText(0, 0, 100, 20, "A", 0xFFFFFFFF);
  EXPECT_FALSE(LitBox(Frame(), 0, 0, 100, 20).Empty());

  font->font.reset();  // a failed creation: draws do nothing
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  font->DrawFormat(0, 0, 0xFFFFFFFF, "%s", "A");
  EXPECT_TRUE(LitBox(Frame(), 0, 0, 100, 20).Empty());
  while (g_DeviceInst) ReleaseDeviceInst();
  EXPECT_EQ(CreateFontObject(), nullptr);
}

// A page as the operator screens draw it: lines with tab stops, colours, Shift-JIS, a clipped
// line and the loading text, drawn the same way twice so the second pass comes from the kept
// lines.
void DrawPage(CDS_Font& f) {
  f.DrawFormat(0, 0, 0xFFFFFFFF, "%s", "TEST MENU");
  f.DrawFormat(40, 2, 0xFFFFFF00, "%s\t%s", "COIN SETTING", "1 COIN 1 PLAY");
  f.DrawFormat(40, 3, 0xFF00FFFF, "%s\t( %03d ) %%", "MASTER VOLUME", 80);
  f.DrawFormat(40, 4, 0xFFFF4040, "%s", "EXIT TO SAVE CHANGINGS");
  f.DrawText(40, 120, 600, 40, "two\nlines\t\x81\x7E", 0xFF80FF80);
  f.DrawText(40, 200, 300, 6, "CLIPPED CLIPPED", 0xFFFFFFFF);
  f.DrawFormat(300, 20, 0xFFFFFFFF, "Loading... ( %03d %% )", 100);
}

TEST_F(FontRender, KeptLinesDrawTheSamePictureAsFreshRasterising) {
  plat::SetCachedTextLines(0);
  CDS_Font* fresh = CreateFontObject();
  plat::SetCachedTextLines(128);
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(fresh->Create(16));
  DrawPage(*fresh);
  const auto uncached = Frame();
  delete fresh;
  ASSERT_FALSE(LitBox(uncached, 0, 0, 1024, 768).Empty());

  for (int pass = 0; pass < 2; ++pass) {
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawPage(*font);
    EXPECT_TRUE(Frame() == uncached) << "pass " << pass;
  }
  // The kept lines are managed textures: they outlive a lost device and draw the same after.
  g_DeviceInst->OnLostDevice();
  plat::testdevice::LoseDevice(*d3d.device);
  d3d.BeginFrame();
  d3d.EndFrame();
  plat::testdevice::AllowReset(*d3d.device);
  ASSERT_TRUE(d3d.ResetDevice());
  ASSERT_TRUE(g_DeviceInst->OnResetDevice());
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  DrawPage(*font);
  EXPECT_TRUE(Frame() == uncached);
}

TEST_F(FontRender, LineCacheKeepsTheMostRecentWithinItsBounds) {
  auto line = [&](uint32_t w) {
    plat::TextLine l;
    EXPECT_EQ(device->CreateTexture(w, 10, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &l.texture), plat::D3D_OK);
    l.advance = static_cast<int32_t>(w);
    return l;
  };
  plat::TextLineCache cache(2, 1000);
  ASSERT_NE(cache.Add("a", line(10)), nullptr);
  ASSERT_NE(cache.Add("b", line(10)), nullptr);
  ASSERT_NE(cache.Find("a"), nullptr);  // "b" is now the least recently used
  ASSERT_NE(cache.Add("c", line(10)), nullptr);
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(cache.Find("a")->advance, 10);
  EXPECT_EQ(cache.Lines(), 2u);
  EXPECT_EQ(cache.Bytes(), 800u);
  // The byte bound: a line larger than the whole bound is not kept; one that fits pushes out
  // what no longer fits beside it.
  EXPECT_EQ(cache.Add("huge", line(30)), nullptr);
  ASSERT_NE(cache.Add("d", line(20)), nullptr);
  EXPECT_EQ(cache.Lines(), 1u);
  EXPECT_EQ(cache.Find("d")->advance, 20);
  EXPECT_EQ(plat::TextLineCache(0, 1000).Add("x", line(1)), nullptr);
}

}  // namespace
