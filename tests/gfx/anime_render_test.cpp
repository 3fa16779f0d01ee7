// Animated sprites, their tables, the screen fader and the scrolling background drawn on the
// real GL device.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "engine/render/render_state.h"
#include "engine/sprite/anime_spr.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/fade_sprite.h"
#include "engine/sprite/scroll_sprite.h"
#include "gfx_device.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

using namespace gfxtest;

class AnimeRender : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    Set2D();
  }

  void Blend(bool on) {
    device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, on);
    device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, on);
  }
  void Fill(uint32_t colour) { device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, colour, 1.0f, 0); }

  // Pixels of the colour in the box x0..x1, y0..y1 (both ends included).
  static int Count(const std::vector<uint32_t>& f, int x0, int y0, int x1, int y1, uint32_t colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) n += At(f, x, y) == colour;
    }
    return n;
  }

  static DSSpriteDef Row(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    return DSSpriteDef{0, 1, x, y, w, h, 0, 0, w, h, colour, nullptr, 0};
  }
};

TEST_F(AnimeRender, SpriteMidTweenIsMovedScaledTurnedAndTinted) {
  // Comes in from 200 px to the right at twice its size, from red to blue.
  CDS_AnimeSpr grow;
  grow.SetupFromDef(Row(100, 100, 40, 20, 0xFFFF0000));
  grow.MoveTo(100, 200, 0, 2.0f, 0);
  grow.SetTarget(0xFF0000FF, 100, 100, 1.0f, 0);
  grow.Update(50);
  // Turns half a turn into place: a quarter turn at half-way.
  CDS_AnimeSpr turn;
  turn.SetupFromDef(Row(480, 380, 40, 20, 0xFF00FF00));
  turn.MoveTo(100, 0, 0, 1, std::numbers::pi_v<float>);
  turn.Update(50);
  grow.Draw();
  turn.Draw();

  const auto f = Frame();
  Save(f, "anime_mid_tween.png");
  // Half-way: at x 200 and 1.5 times the size about its centre: 60 x 30 from (190, 95).
  const uint32_t tint = 0xFF80007F;
  EXPECT_EQ(Count(f, 190, 95, 249, 124, tint), 60 * 30);
  EXPECT_EQ(Count(f, 189, 90, 250, 129, tint), 60 * 30);  // and nothing around it
  EXPECT_EQ(At(f, 110, 105), 0xFF000000u);                // not yet at its target

  // The 40 x 20 quad about (500, 390) stands 20 wide and 40 high.
  EXPECT_EQ(At(f, 491, 371), 0xFF00FF00u);
  EXPECT_EQ(At(f, 508, 408), 0xFF00FF00u);
  EXPECT_EQ(At(f, 485, 390), 0xFF000000u);
  EXPECT_EQ(At(f, 500, 375), 0xFF00FF00u);
}

TEST_F(AnimeRender, TableSkipsTransparentElementsAndFollowsItsGroup) {
  // Without blending or alpha test a transparent quad would paint its colour: the table must
  // leave it out itself.
  Blend(false);
  const DSSpriteDef rows[] = {Row(10, 10, 20, 20, 0xFFFFFFFF), Row(50, 10, 20, 20, 0x00FFFFFF),
                              DSSpriteDef{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0}};
  CDS_AnimeSprTbl tbl;
  ASSERT_EQ(tbl.LoadDefs(rows), 2);
  tbl.SetPosition(0xFFFFFFFF, 100, 200);
  tbl.Update(16);
  tbl.Draw();
  const auto f = Frame();
  EXPECT_EQ(Count(f, 110, 210, 129, 229, 0xFFFFFFFF), 400);
  EXPECT_EQ(Count(f, 150, 210, 169, 229, 0xFF000000), 400);
  EXPECT_EQ(At(f, 15, 15), 0xFF000000u);
}

TEST_F(AnimeRender, FaderBlendsItsColourOverTheScreen) {
  ScopedTestClock clock(1000);
  Fill(0xFFFFFFFF);
  CDS_FadeSprite fade;
  fade.SetFullScreen();
  // Fully transparent it is not drawn at all, even where blending would not hide it.
  Blend(false);
  fade.FadeTo(0x00FF0000, 0);
  fade.Draw();
  Blend(true);
  fade.FadeTo(0xFF000000, 320);
  // One look per 16 ms frame: longer gaps would count as hitches.
  for (int i = 0; i < 10; ++i) {
    plat::testclock::Advance(16);
    fade.CurrentColour();
  }
  fade.Draw();  // alpha 127 of black over white
  const auto f = Frame();
  for (uint32_t c : {At(f, 0, 0), At(f, 1023, 767), At(f, 512, 384)}) {
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 1) << std::hex << c;
  }
}

TEST_F(AnimeRender, ScrollingBackgroundRepeatsItsTileAndLeavesSamplingClamped) {
  ScopedTestClock clock(1000);
  DSRenderState rs;
  ASSERT_TRUE(rs.Begin(g_DeviceInst));
  rs.Restore(rs);
  rs.Set2D();
  CDS_ScrollSprite bg;
  bg.Init(Load(Noise(256, 256, 3)), 0, 0, 424, 456);  // two tiles each way
  bg.Draw(rs);
  EXPECT_EQ(rs.address, plat::D3DTADDRESS_CLAMP);
  const auto f = Frame();
  Save(f, "anime_scroll.png");
  // One tile on it is the same again: the sampler wrapped instead of clamping to the edge.
  int differ = 0;
  for (int y = 10; y < 200; y += 7) {
    for (int x = 10; x < 200; x += 7) {
      const uint32_t a = At(f, x, y);
      for (uint32_t b : {At(f, x + 212, y), At(f, x, y + 228)}) {
        for (int s : {0, 8, 16}) differ += std::abs(Channel(a, s) - Channel(b, s)) > 2;
      }
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_NE(At(f, 300, 20), At(f, 420, 20));
}

}  // namespace
