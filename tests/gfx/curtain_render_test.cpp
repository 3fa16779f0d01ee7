// Curtains composed on the real GL device: each piece at its table place in the 860 x 430
// target in the cloth's text colour, the clamp of stored ranks and designs, the picture kept
// over a lost device, and the cloth drawn with its panels parting towards the bottom edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/file/pak_hook.h"
#include "engine/render/render_state.h"
#include "game/curtain/noren.h"
#include "game/curtain/noren_parts.h"
#include "game/curtain/render_curtain.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"
#include "tests/support/scoped_bindings.h"

namespace {

using namespace gfxtest;

// The picture files the parts load, each one flat colour that tells which file it is.
uint32_t ClothColour(int n) { return 0xFF000000u | uint32_t(0x10 + n * 0x10) << 16 | 0x2020; }
uint32_t MarkColour(int n) { return 0xFF000000u | 0x300000 | uint32_t(0x20 + n * 0x18) << 8 | 0x30; }
uint32_t TitleColour(int n) { return 0xFF000000u | 0x404000 | uint32_t(0x10 + n * 0x18); }

std::map<std::string, std::vector<uint8_t>>& Files() {
  static std::map<std::string, std::vector<uint8_t>> files;
  return files;
}

class ServedFiles : public IDataFiles {
 public:
  DSFILE_DATA* Open(const char* path) override {
    auto it = Files().find(path);
    if (it == Files().end()) return nullptr;
    auto* view = new DSFILE_DATA;
    view->data = it->second.data();
    view->size = static_cast<uint32_t>(it->second.size());
    return view;
  }
};

class CurtainRender : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    char name[64];
    for (int n = 0; n < 10; ++n) {
      std::snprintf(name, sizeof name, ".\\data\\imgN\\NR_BASE_%02d.jpg", n);
      Files()[name] = BmpOf(Flat(860, 430, ClothColour(n)));
      std::snprintf(name, sizeof name, ".\\data\\imgN\\NR_MARK_%02d.png", n);
      Files()[name] = BmpOf(Flat(100, 90, MarkColour(n)));
      std::snprintf(name, sizeof name, ".\\data\\imgN\\NR_TITLE_%02d.png", n);
      Files()[name] = BmpOf(Flat(300, 60, TitleColour(n)));
    }
    bindings_.Engine().dataFiles = &files_;
    // A name sheet whose every glyph is a solid white cell.
    LoadCurtainParts(parts, Load(Flat(1000, 900, 0xFFFFFFFF)));
    ASSERT_TRUE(noren.Init());
  }
  void TearDown() override {
    Files().clear();
    parts = CNorenParts{};
    noren = CNoren{};
    GfxDevice::TearDown();
  }

  // The cloth drawn where the editor shows it, read back (and saved as `png`); empty when no
  // draw could begin.
  std::vector<uint32_t> DrawCloth(const char* png) {
    noren.rect = STNorenRect{10, -130, 450, 220};
    DSRenderState state;
    if (!state.Begin(g_DeviceInst)) return {};
    state.Set2D();
    noren.Draw(state);
    const auto f = Frame();
    Save(f, png);
    return f;
  }
  std::vector<uint32_t> Target() {
    std::vector<uint32_t> px;
    EXPECT_EQ(noren.target->texture->ReadLevel(0, px), plat::D3D_OK);
    return px;
  }
  uint32_t Texel(const std::vector<uint32_t>& t, int x, int y) const {
    return t[static_cast<size_t>(y) * noren.target->textureWidth + x];
  }
  static uint32_t Tint(uint32_t c, uint32_t tint) {
    uint32_t out = 0xFF000000u;
    for (int s : {0, 8, 16}) out |= uint32_t(Channel(c, s) * Channel(tint, s) / 255) << s;
    return out;
  }

  CNorenParts parts;
  CNoren noren;
  ServedFiles files_;
  ScopedBindings bindings_;
};

TEST_F(CurtainRender, EachPieceLiesAtItsPlaceInTheClothsTextColour) {
  ASSERT_TRUE(RenderCurtain(parts, noren.target, u"あ い", 2, 3, 9));
  const auto t = Target();
  const uint32_t text = 0xFF470B1F;  // cloth 9's
  ExpectNear(Texel(t, 2, 2), ClothColour(9), 1);
  ExpectNear(Texel(t, 850, 20), ClothColour(9), 1);
  // Title of rank 2 at (8, 234): drawn 8 lower and 0.95 as high, tinted.
  ExpectNear(Texel(t, 9, 243), Tint(TitleColour(2), text), 2);
  ExpectNear(Texel(t, 300, 298), Tint(TitleColour(2), text), 2);
  ExpectNear(Texel(t, 9, 240), ClothColour(9), 1);
  ExpectNear(Texel(t, 150, 301), ClothColour(9), 1);
  // Mark 3 at (692, 306), its own colours.
  ExpectNear(Texel(t, 693, 307), MarkColour(3), 1);
  ExpectNear(Texel(t, 790, 394), MarkColour(3), 1);
  ExpectNear(Texel(t, 691, 307), ClothColour(9), 1);
  // Name cells of 96 x 74 at (63, 350), 120 apart; the space stays blank.
  ExpectNear(Texel(t, 64, 351), text, 1);
  ExpectNear(Texel(t, 158, 423), text, 1);
  ExpectNear(Texel(t, 183 + 48, 387), ClothColour(9), 1);
  ExpectNear(Texel(t, 303 + 48, 387), text, 1);
  // The back buffer is drawn to again.
  EXPECT_EQ(device->GetRenderTarget(), nullptr);
}

TEST_F(CurtainRender, TitleRowsSkipPictureFourAndMoveTheLast) {
  ASSERT_TRUE(RenderCurtain(parts, noren.target, u"", 4, 0, 0));
  auto t = Target();
  ExpectNear(Texel(t, 6, 243), TitleColour(5), 2);
  ASSERT_TRUE(RenderCurtain(parts, noren.target, u"", 8, 0, 0));
  t = Target();
  ExpectNear(Texel(t, 34, 244), TitleColour(9), 2);
  ExpectNear(Texel(t, 32, 244), ClothColour(0), 1);
  ExpectNear(Texel(t, 34, 242), ClothColour(0), 1);
}

TEST_F(CurtainRender, StoredValuesOutOfRangeRenderAsNine) {
  for (int32_t bad : {10, 255, -1}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(RenderCurtain(parts, noren.target, u"", bad, bad, bad));
    const auto t = Target();
    ExpectNear(Texel(t, 2, 2), ClothColour(9), 1);
    ExpectNear(Texel(t, 720, 302), MarkColour(9), 1);
    // Rank 9 has no title: the cloth shows where the titles lie.
    ExpectNear(Texel(t, 40, 250), ClothColour(9), 1);
  }
  // Ranks and designs are read each alone.
  ASSERT_TRUE(RenderCurtain(parts, noren.target, u"", 1, -7, 2));
  const auto t = Target();
  ExpectNear(Texel(t, 2, 2), ClothColour(2), 1);
  ExpectNear(Texel(t, 720, 302), MarkColour(9), 1);
  ExpectNear(Texel(t, 40, 250), TitleColour(1), 2);
}

TEST_F(CurtainRender, PictureSurvivesALostDevice) {
  ASSERT_TRUE(RenderCurtain(parts, noren.target, u"あ", 0, 1, 4));
  const auto before = Target();
  g_DeviceInst->OnLostDevice();
  EXPECT_EQ(noren.target->texture, nullptr);
  ASSERT_TRUE(g_DeviceInst->OnResetDevice());
  ASSERT_NE(noren.target->texture, nullptr);
  const auto after = Target();
  EXPECT_EQ(Texel(after, 2, 2), Texel(before, 2, 2));
  EXPECT_EQ(Texel(after, 580, 283), Texel(before, 580, 283));
  EXPECT_EQ(Texel(after, 64, 351), Texel(before, 64, 351));
  EXPECT_EQ(after, before);
}

TEST_F(CurtainRender, TargetWithoutTextureIsNotDrawn) {
  DSTextureHandle none;
  EXPECT_FALSE(RenderCurtain(parts, none, u"あ", 0, 0, 0));
}

// Where grid point (gx, gy) of the editor's curtain {10, -130, 450, 220} lands on the screen,
// through the cloth's camera (eye 1 unit before the origin, 40 degrees, 4:3).
struct ScreenPoint { int x, y; };
ScreenPoint EditorGridToScreen(double gx, double gy) {
  const double wx = gx * 0.45 + 0.01, wy = -gy * 0.22 + 0.13;
  const double halfH = std::tan(0.698132 / 2), halfW = halfH * 1.33333;
  return {static_cast<int>(std::lround(512 + wx / halfW * 512)), static_cast<int>(std::lround(384 - wy / halfH * 384))};
}

TEST_F(CurtainRender, ClothHangsInThreePanelsThatPartTowardsTheBottom) {
  const uint32_t cloth = 0xFFC08040;
  std::vector<uint32_t> fill(size_t(noren.target->textureWidth) * noren.target->textureHeight, cloth);
  ASSERT_EQ(noren.target->texture->WriteLevel(0, fill.data()), plat::D3D_OK);
  const auto f = DrawCloth("curtain_cloth.png");
  ASSERT_FALSE(f.empty());
  // Between panels 0 and 1 the edges lie at 4/12 - 0.5 +- 2.5 x 0.007 x (y + 0.3) / 0.8 (and
  // 1.5 x for the last column of panel 0): together at the top, apart at the bottom.
  const double gapX = -0.5 + 4.0 / 12 + 0.5 * (2.5 - 1.5) * 0.007;
  const ScreenPoint top = EditorGridToScreen(gapX, -0.25);
  const ScreenPoint bottom = EditorGridToScreen(gapX, 0.45);
  ExpectNear(At(f, top.x, top.y), cloth, 2);
  EXPECT_EQ(At(f, bottom.x, bottom.y), 0xFF000000u);
  // Inside a panel the cloth reaches the bottom edge, and nothing lies beyond its sides.
  const ScreenPoint inside = EditorGridToScreen(0.0, 0.45);
  ExpectNear(At(f, inside.x, inside.y), cloth, 2);
  const ScreenPoint left = EditorGridToScreen(-0.52, 0.0);
  EXPECT_EQ(At(f, left.x, left.y), 0xFF000000u);
  const ScreenPoint corner = EditorGridToScreen(-0.48, -0.48);
  ExpectNear(At(f, corner.x, corner.y), cloth, 2);
  // Lighting is on again for the 3D draws that follow.
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_LIGHTING), 1u);
}

TEST_F(CurtainRender, ThePictureHangsOnTheClothTheRightWayUpAndRound) {
  ASSERT_TRUE(RenderCurtain(parts, noren.target, u"\u3042 \u3044", 2, 3, 9));
  const auto f = DrawCloth("curtain_picture_on_cloth.png");
  ASSERT_FALSE(f.empty());
  // A place of the 860 x 430 picture on the screen, through the cloth's grid.
  auto onScreen = [&](double x, double y) {
    const ScreenPoint p = EditorGridToScreen(x / 860 - 0.5, y / 430 - 0.5);
    return At(f, p.x, p.y);
  };
  const uint32_t text = 0xFF470B1F;  // cloth 9's
  const uint32_t title = Tint(TitleColour(2), text);
  // The title over the name on the left, the mark on the right, the name along the bottom;
  // where each would lie turned or mirrored, the cloth or another piece.
  ExpectNear(onScreen(150, 270), title, 6);
  ExpectNear(onScreen(150, 160), ClothColour(9), 6);
  ExpectNear(onScreen(710, 270), ClothColour(9), 6);
  ExpectNear(onScreen(741, 345), MarkColour(3), 6);
  ExpectNear(onScreen(119, 385), text, 6);
  ExpectNear(onScreen(741, 80), ClothColour(9), 6);
  ExpectNear(onScreen(111, 400), text, 6);
  ExpectNear(onScreen(111, 30), ClothColour(9), 6);
  ExpectNear(onScreen(749, 380), MarkColour(3), 6);
}

}  // namespace
