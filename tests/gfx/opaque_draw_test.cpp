// Screen draws whose alpha is known before drawing: opaque pictures drawn with the normal blend
// write exactly what a blended draw writes, a picture made translucent in part (or sampled
// beyond a border) still blends, and a draw that can write nothing leaves colour and depth as
// a real draw would.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sprite/quad.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"

namespace {

using namespace gfxtest;

constexpr uint32_t kBackground = 0xFF204080;

class OpaqueDraw : public GfxDevice {
 protected:
  std::unique_ptr<plat::Texture> Picture(const plat::Picture& pic) {
    std::unique_ptr<plat::Texture> t;
    EXPECT_EQ(device->CreateTexture(pic.width, pic.height, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &t),
              plat::D3D_OK);
    EXPECT_EQ(t->WriteLevel(0, pic.argb.data()), plat::D3D_OK);
    return t;
  }
  // A 64 x 64 quad at (100, 100) showing the texture's (0, 0)-(uv, uv) at `colour` and depth z,
  // as sprites are drawn (texture times diffuse in colour and alpha).
  void Quad(plat::Texture* t, uint32_t colour, float uv = 1.0f, float z = 0.0f) {
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
    device->SetTexture(0, t);
    const float l = 99.5f, r = 163.5f;
    const DSVertexTL v[4] = {{l, l, z, 1, colour, 0, 0}, {r, l, z, 1, colour, uv, 0},
                             {l, r, z, 1, colour, 0, uv}, {r, r, z, 1, colour, uv, uv}};
    device->SetFVF(kFvfSpriteVertex);
    ASSERT_EQ(device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), plat::D3D_OK);
  }
  void Background() { device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, kBackground, 1.0f, 0); }
  // The normal blend of `over` onto `under` as the renderer rounds it (within one step).
  static uint32_t Blend(uint32_t over, uint32_t under) {
    const int a = Channel(over, 24);
    uint32_t out = 0xFF000000;
    for (int s : {0, 8, 16})
      out |= static_cast<uint32_t>((Channel(over, s) * a + Channel(under, s) * (255 - a) + 127) / 255) << s;
    return out;
  }
};

TEST_F(OpaqueDraw, TheOpaqueMarkFollowsEveryWrite) {
  auto t = Picture(Flat(8, 8, 0xFF102030));
  EXPECT_TRUE(t->Opaque());
  const std::vector<uint32_t> translucent(4, 0x80FFFFFF), solid(4, 0xFF000000);
  ASSERT_EQ(t->WriteRect(0, 2, 2, 2, 2, translucent.data()), plat::D3D_OK);
  EXPECT_FALSE(t->Opaque()) << "a translucent block";
  ASSERT_EQ(t->WriteRect(0, 2, 2, 2, 2, solid.data()), plat::D3D_OK);
  EXPECT_FALSE(t->Opaque()) << "an opaque block says nothing of the rest";
  ASSERT_EQ(t->WriteLevel(0, Flat(8, 8, 0xFFFFFFFF).argb.data()), plat::D3D_OK);
  EXPECT_TRUE(t->Opaque()) << "a whole opaque level";

  std::unique_ptr<plat::Texture> chain, unwritten, target, copy;
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &chain), plat::D3D_OK);
  ASSERT_EQ(chain->WriteLevel(0, Flat(8, 8, 0xFFFFFFFF).argb.data()), plat::D3D_OK);
  EXPECT_FALSE(chain->Opaque()) << "levels not written yet";
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &unwritten), plat::D3D_OK);
  EXPECT_FALSE(unwritten->Opaque());
  // A target filled from an opaque copy, as after a reset.
  ASSERT_EQ(device->CreateTexture(8, 8, 1, plat::D3DUSAGE_RENDERTARGET, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_DEFAULT,
                                  &target),
            plat::D3D_OK);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_SYSTEMMEM, &copy), plat::D3D_OK);
  ASSERT_EQ(copy->WriteLevel(0, Flat(8, 8, 0xFFFFFFFF).argb.data()), plat::D3D_OK);
  ASSERT_EQ(device->UpdateTexture(*copy, *target), plat::D3D_OK);
  EXPECT_FALSE(target->Opaque()) << "what is drawn into a target is not known";
}

// Each case drawn with the 2D set-up over the background; the pixel inside must be the blend
// of the sampled colour over the background, whatever the device leaves out.
TEST_F(OpaqueDraw, BlendedResultsWhateverIsKnownOfTheAlpha) {
  struct Case {
    const char* what;
    uint32_t texel, vertex;
    uint32_t address;
    float uv;
    uint32_t want;  // the pixel at (110, 110)
  };
  const Case cases[] = {
      {"opaque picture, opaque colour", 0xFFC08040, 0xFFFFFFFF, plat::D3DTADDRESS_CLAMP, 1, 0xFFC08040},
      {"opaque picture, translucent colour", 0xFFC08040, 0x80FFFFFF, plat::D3DTADDRESS_CLAMP, 1,
       Blend(0x80C08040, kBackground)},
      {"translucent picture", 0x80C08040, 0xFFFFFFFF, plat::D3DTADDRESS_CLAMP, 1, Blend(0x80C08040, kBackground)},
      {"opaque picture beyond its border", 0xFFC08040, 0xFFFFFFFF, plat::D3DTADDRESS_BORDER, 8, kBackground},
      {"transparent colour", 0xFFC08040, 0x00FFFFFF, plat::D3DTADDRESS_CLAMP, 1, kBackground},
  };
  for (const Case& c : cases) {
    Set2D();
    for (uint32_t a : {plat::D3DSAMP_ADDRESSU, plat::D3DSAMP_ADDRESSV}) device->SetSamplerState(0, a, c.address);
    Background();
    auto t = Picture(Flat(16, 16, c.texel));
    // Beyond the border only the quad's far corner samples the picture: (110, 110) is outside it.
    Quad(t.get(), c.vertex, c.uv);
    const auto f = Frame();
    ExpectNear(At(f, 110, 110), c.want, 1);
    EXPECT_EQ(At(f, 90, 90), kBackground) << c.what;
  }
}

TEST_F(OpaqueDraw, APictureMadeTranslucentInPartBlendsThere) {
  Set2D();
  Background();
  auto t = Picture(Flat(64, 64, 0xFFFFFFFF));
  const std::vector<uint32_t> hole(16 * 16, 0x00000000);
  ASSERT_EQ(t->WriteRect(0, 24, 24, 16, 16, hole.data()), plat::D3D_OK);
  Quad(t.get(), 0xFFFFFFFF);
  const auto f = Frame();
  EXPECT_EQ(At(f, 110, 110), 0xFFFFFFFFu);
  EXPECT_EQ(At(f, 132, 132), kBackground) << "the hole shows what lies under the picture";
}

TEST_F(OpaqueDraw, ATransparentDrawThatWritesDepthStillHidesWhatLiesBehind) {
  Set2D();
  device->SetRenderState(plat::D3DRS_ZENABLE, plat::D3DZB_TRUE);
  device->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(plat::D3DRS_ZFUNC, plat::D3DCMP_LESSEQUAL);
  device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
  auto t = Picture(Flat(16, 16, 0xFFFFFFFF));
  Quad(t.get(), 0x00FFFFFF, 1, 0.2f);  // nothing to see, but depth 0.2 written
  Quad(t.get(), 0xFFFF0000, 1, 0.5f);  // behind it
  EXPECT_EQ(At(Frame(), 110, 110), kBackground);
  // With the alpha test dropping every fragment, no depth is written either.
  device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 1);
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
  Quad(t.get(), 0x00FFFFFF, 1, 0.2f);
  Quad(t.get(), 0xFFFF0000, 1, 0.5f);
  EXPECT_EQ(At(Frame(), 110, 110), 0xFFFF0000u);
}

// A translucent picture at its natural size, so every pixel blends its own texel: the texel
// times the vertex colour, white or not, at each corner of the quad.
TEST_F(OpaqueDraw, TexelsTimesVertexColours) {
  plat::Picture pic = Flat(64, 64, 0);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) pic.argb[y * 64 + x] = 0x80000000u | (x * 4) << 16 | (y * 4) << 8 | 0xC0;
  auto t = Picture(pic);
  const auto times = [](uint32_t texel, int k) {
    uint32_t out = texel & 0xFF000000u;
    for (int s : {0, 8, 16}) out |= static_cast<uint32_t>((Channel(texel, s) * k + 127) / 255) << s;
    return out;
  };
  struct Case {
    const char* what;
    uint32_t corners[4];
    int nearK, farK;  // the colour's grey level at pixels (100, 100) and (162, 162)
  };
  const Case cases[] = {
      {"white", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 255, 255},
      {"grey", {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080}, 0x80, 0x80},
      {"white but the last corner black", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}, 255, 12},
  };
  for (const Case& c : cases) {
    Set2D();
    Background();
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
    device->SetTexture(0, t.get());
    const float l = 99.5f, r = 163.5f;
    const DSVertexTL v[4] = {{l, l, 0, 1, c.corners[0], 0, 0}, {r, l, 0, 1, c.corners[1], 1, 0},
                             {l, r, 0, 1, c.corners[2], 0, 1}, {r, r, 0, 1, c.corners[3], 1, 1}};
    device->SetFVF(kFvfSpriteVertex);
    ASSERT_EQ(device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), plat::D3D_OK);
    const auto f = Frame();
    SCOPED_TRACE(c.what);
    ExpectNear(At(f, 100, 100), Blend(times(pic.At(0, 0), c.nearK), kBackground), 1);
    ExpectNear(At(f, 162, 162), Blend(times(pic.At(62, 62), c.farK), kBackground), 3);
    if (c.nearK == 255 && c.farK == 255) {
      for (uint32_t p : {20u, 41u, 63u}) ExpectNear(At(f, 100 + p, 100 + p), Blend(pic.At(p, p), kBackground), 1);
    }
  }
}

}  // namespace
