// Sprites drawn on the real GL device and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/sprite/sprite.h"
#include "engine/texture/texture_loader.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"

namespace {

using namespace gfxtest;

class SpriteRender : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    Set2D();
  }
};

TEST_F(SpriteRender, OneToOnePaddedPictureReproducesItsTexels) {
  const plat::Picture pic = Noise(100, 60, 7);
  DSTextureHandle tex = Load(pic, 0);
  ASSERT_EQ(tex->textureWidth, 128u);
  ASSERT_EQ(tex->textureHeight, 64u);
  EXPECT_EQ(tex->oneToOne, 1u);
  EXPECT_FLOAT_EQ(tex->uScale, 1.0f / 128);
  EXPECT_FLOAT_EQ(tex->vScale, 1.0f / 64);

  CDS_Sprite s;
  s.SetRect(37, 21, 100, 60, 0xFFFFFFFF);
  s.SetTexture(tex);
  s.src = DSRect{0, 0, 100, 60};
  s.SetUV(s.src);
  s.Draw();
  const auto f = Frame();
  Save(f, "sprite_one_to_one.png");
  int wrong = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) wrong += At(f, 37 + x, 21 + y) != pic.At(x, y);
  }
  EXPECT_EQ(wrong, 0);
  // Nothing around it: the padding is never sampled.
  EXPECT_EQ(At(f, 36, 21), 0xFF000000u);
  EXPECT_EQ(At(f, 137, 21), 0xFF000000u);
  EXPECT_EQ(At(f, 37, 81), 0xFF000000u);
}

TEST_F(SpriteRender, StretchedPictureFollowsTheLinearFilter) {
  plat::Picture pic;
  pic.width = 2;
  pic.height = 1;
  pic.argb = {0xFF000000, 0xFFFFFFFF};
  DSTextureHandle tex = Load(pic, 0);
  CDS_Sprite s;
  s.SetRect(10, 10, 8, 4, 0xFFFFFFFF);
  s.SetTexture(tex);
  s.src = DSRect{0, 0, 2, 1};
  s.SetUV(s.src);
  s.Draw();
  const auto f = Frame();
  // Pixel centres at u = (i + 0.5) / 8 of two texels: weights clamp(u x 2 - 0.5, 0, 1).
  for (int i = 0; i < 8; ++i) {
    const double t = std::clamp((i + 0.5) / 8 * 2 - 0.5, 0.0, 1.0);
    const int v = static_cast<int>(std::lround(t * 255));
    ExpectNear(At(f, 10 + i, 11), 0xFF000000u | v << 16 | v << 8 | v, 2);
  }
}

TEST_F(SpriteRender, BlendAndAlphaTestFollowTheirFormulas) {
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0);
  const struct {
    uint32_t colour;
  } cases[] = {{0x80FF0000}, {0x40FFFFFF}, {0xC0000000}, {0x01FFFFFF}};
  int x = 0;
  for (const auto& c : cases) {
    CDS_Sprite s;
    s.SetRect(static_cast<float>(x), 0, 10, 10, c.colour);
    s.Draw();
    x += 20;
  }
  // A texel of alpha 0 fails the alpha test even with blending off.
  device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
  plat::Picture holes;
  holes.width = 2;
  holes.height = 1;
  holes.argb = {0x00FFFFFF, 0xFFFFFFFF};
  CDS_Sprite h;
  h.SetRect(100, 0, 2, 1, 0xFFFFFFFF);
  h.SetTexture(Load(holes, 0));
  h.src = DSRect{0, 0, 2, 1};
  h.SetUV(h.src);
  device->SetSamplerState(0, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_POINT);
  device->SetSamplerState(0, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_POINT);
  h.Draw();

  const auto f = Frame();
  x = 0;
  const uint32_t dst = 0xFF204080;
  for (const auto& c : cases) {
    const double a = (c.colour >> 24) / 255.0;
    uint32_t want = 0xFF000000;
    for (int sh : {0, 8, 16}) {
      want |= static_cast<uint32_t>(std::lround(Channel(c.colour, sh) * a + Channel(dst, sh) * (1 - a))) << sh;
    }
    ExpectNear(At(f, x + 5, 5), want, 1);
    x += 20;
  }
  EXPECT_EQ(At(f, 100, 0), dst);
  EXPECT_EQ(At(f, 101, 0), 0xFFFFFFFFu);
}

TEST_F(SpriteRender, RotatedAndVertexColouredQuads) {
  // A 40 x 20 quad turned a quarter turn about its centre (100, 100) stands 20 wide, 40 high.
  CDS_Sprite r;
  r.SetRect(80, 90, 40, 20, 0xFFFFFFFF);
  r.SetRotatedQuad(std::numbers::pi_v<float> / 2, 1, 1, 0.5f, 0.5f);
  r.Draw();
  // Gouraud: each corner its own colour.
  CDS_Sprite g;
  g.SetRect(300, 300, 64, 64, 0);
  g.vtx[0].colour = 0xFFFF0000;
  g.vtx[1].colour = 0xFF00FF00;
  g.vtx[2].colour = 0xFF0000FF;
  g.vtx[3].colour = 0xFFFFFFFF;
  g.Draw();
  const auto f = Frame();
  Save(f, "sprite_rotated_gouraud.png");
  EXPECT_EQ(At(f, 91, 100), 0xFFFFFFFFu);
  EXPECT_EQ(At(f, 108, 81), 0xFFFFFFFFu);
  EXPECT_EQ(At(f, 100, 118), 0xFFFFFFFFu);
  EXPECT_EQ(At(f, 85, 100), 0xFF000000u);   // inside the unturned quad, outside the turned one
  EXPECT_EQ(At(f, 100, 75), 0xFF000000u);
  ExpectNear(At(f, 300, 300), 0xFFFF0000, 8);
  ExpectNear(At(f, 363, 300), 0xFF00FF00, 8);
  ExpectNear(At(f, 300, 363), 0xFF0000FF, 8);
  ExpectNear(At(f, 363, 363), 0xFFFFFFFF, 8);
}

TEST_F(SpriteRender, RenderTargetIsDrawnReadBackAndRefilledAfterAReset) {
  DSTextureHandle rt;
  ASSERT_TRUE(MakeRenderTargetTexture(rt));
  EXPECT_EQ(rt->textureWidth, 1024u);
  EXPECT_EQ(rt->textureHeight, 512u);
  EXPECT_EQ(rt->imageInfo.width, 860u);
  ASSERT_TRUE(rt->SetAsRenderTarget());
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  CDS_Sprite s;
  s.SetRect(10, 5, 20, 3, 0xFF00FF00);
  s.Draw();
  const plat::ClearRect box{100, 200, 110, 204};
  device->Clear(1, &box, plat::D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  rt->CopyToSystemMemory();
  device->SetRenderTarget(0, nullptr);
  std::vector<uint32_t> px;
  ASSERT_EQ(rt->twin->ReadLevel(0, px), plat::D3D_OK);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 1024 + x]; };
  EXPECT_EQ(at(10, 5), 0xFF00FF00u);
  EXPECT_EQ(at(29, 7), 0xFF00FF00u);
  EXPECT_EQ(at(30, 7), 0x00000000u);
  EXPECT_EQ(at(10, 8), 0x00000000u);
  EXPECT_EQ(at(100, 200), 0xFFFF0000u);
  EXPECT_EQ(at(109, 203), 0xFFFF0000u);
  EXPECT_EQ(at(110, 203), 0x00000000u);
  EXPECT_EQ(at(109, 204), 0x00000000u);

  // A lost device: the target gives up its texture (a reset refuses while it holds one), is
  // made again at the reset and shows the picture last copied to its twin.
  plat::testdevice::LoseDevice(*d3d.device);
  d3d.BeginFrame();
  d3d.EndFrame();
  plat::testdevice::AllowReset(*d3d.device);
  EXPECT_EQ(device->Reset(d3d.presentParams), plat::D3DERR_INVALIDCALL);
  g_DeviceInst->OnLostDevice();
  EXPECT_EQ(rt->texture, nullptr);
  ASSERT_TRUE(d3d.ResetDevice());
  ASSERT_TRUE(g_DeviceInst->OnResetDevice());
  ASSERT_NE(rt->texture, nullptr);
  Set2D();

  // The target then draws as a picture: its top-left texel lands top-left.
  CDS_Sprite shown;
  shown.SetRect(0, 0, 40, 10, 0xFFFFFFFF);
  shown.SetTexture(rt);
  shown.src = DSRect{0, 0, 40, 10};
  shown.SetUV(shown.src);
  shown.Draw();
  const auto f = Frame();
  EXPECT_EQ(At(f, 10, 5), 0xFF00FF00u);
  EXPECT_EQ(At(f, 29, 7), 0xFF00FF00u);
  EXPECT_EQ(At(f, 9, 5), 0xFF000000u);
}

}  // namespace
