// Pictures drawn at their natural size with the 2D set-up (linear filtering, the normal blend):
// every pixel shows its texel exactly, small sprites and full-screen ones alike (those are
// copied), within the viewport only, tinted or mirrored as asked; half a texel off, the
// filter still mixes neighbours.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sprite/quad.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"

namespace {

using namespace gfxtest;

constexpr uint32_t kBackground = 0xFF204080;
constexpr uint32_t kTexW = 1024, kTexH = 1024, kPicH = 768;

class NaturalSizeDraw : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    Set2D();
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
    // A 1024 x 768 picture of noise in a 1024 x 1024 texture whose padding is transparent, as
    // the loader makes them.
    noise = Noise(kTexW, kPicH, 7).argb;
    std::vector<uint32_t> texels = noise;
    texels.resize(size_t(kTexW) * kTexH, 0);
    ASSERT_EQ(device->CreateTexture(kTexW, kTexH, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &picture),
              plat::D3D_OK);
    ASSERT_EQ(picture->WriteLevel(0, texels.data()), plat::D3D_OK);
    device->SetTexture(0, picture.get());
    device->SetFVF(kFvfSpriteVertex);
  }
  uint32_t Texel(int x, int y) const { return noise[size_t(y) * kTexW + size_t(x)]; }
  // The picture's block at texel (tx, ty), w x h, drawn at pixel (x, y) as a sprite is: its
  // corners half a pixel up and left of the pixel centres. mirrored: u runs right to left.
  void Draw(float x, float y, float tx, float ty, float w, float h, uint32_t colour = 0xFFFFFFFF,
            bool mirrored = false) {
    const float l = x - 0.5f, t = y - 0.5f, r = l + w, b = t + h;
    float u0 = tx / kTexW, u1 = (tx + w) / kTexW;
    if (mirrored) std::swap(u0, u1);
    const float v0 = ty / kTexH, v1 = (ty + h) / kTexH;
    const DSVertexTL v[4] = {{l, t, 0, 1, colour, u0, v0}, {r, t, 0, 1, colour, u1, v0},
                             {l, b, 0, 1, colour, u0, v1}, {r, b, 0, 1, colour, u1, v1}};
    ASSERT_EQ(device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), plat::D3D_OK);
  }
  void Background() { device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, kBackground, 1.0f, 0); }
  // Pixels of the block (x, y, w, h) of the frame that differ from want(x, y).
  template <class Want>
  static int Mismatches(const std::vector<uint32_t>& f, int x, int y, int w, int h, Want want) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += At(f, i, j) != (want(i, j) | 0xFF000000u);
    return n;
  }

  std::vector<uint32_t> noise;
  std::unique_ptr<plat::Texture> picture;
};

TEST_F(NaturalSizeDraw, EveryPixelShowsItsTexel) {
  Background();
  Draw(0, 0, 0, 0, 1024, 768);  // the whole screen
  const auto whole = Frame();
  EXPECT_EQ(Mismatches(whole, 0, 0, 1024, 768, [&](int x, int y) { return Texel(x, y); }), 0);

  Background();
  Draw(300, 200, 40, 50, 64, 32);  // a sprite: the block at (40, 50)
  const auto sprite = Frame();
  EXPECT_EQ(Mismatches(sprite, 300, 200, 64, 32, [&](int x, int y) { return Texel(x - 260, y - 150); }), 0);
  EXPECT_EQ(Mismatches(sprite, 290, 190, 84, 52, [&](int x, int y) {
              return x >= 300 && x < 364 && y >= 200 && y < 232 ? Texel(x - 260, y - 150) : kBackground;
            }),
            0)
      << "nothing drawn around it";
}

TEST_F(NaturalSizeDraw, AWholeScreenPictureStaysWithinTheViewport) {
  Background();
  const plat::Viewport vp{100, 50, 600, 400, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(vp), plat::D3D_OK);
  Draw(0, 0, 0, 0, 1024, 768);
  const auto f = Frame();
  EXPECT_EQ(Mismatches(f, 0, 0, 1024, 768, [&](int x, int y) {
              return x >= 100 && x < 700 && y >= 50 && y < 450 ? Texel(x, y) : kBackground;
            }),
            0);
}

TEST_F(NaturalSizeDraw, TintedMirroredAndHalfATexelOff) {
  Background();
  Draw(0, 0, 0, 0, 1024, 768, 0xFF808080);  // half brightness
  const auto tinted = Frame();
  for (int x : {0, 511, 1023}) {
    const uint32_t t = Texel(x, 300);
    ExpectNear(At(tinted, x, 300), 0xFF000000u | (t >> 1 & 0x7F7F7F), 1);
  }

  Background();
  Draw(0, 0, 0, 0, 1024, 768, 0xFFFFFFFF, true);
  const auto mirrored = Frame();
  EXPECT_EQ(Mismatches(mirrored, 0, 0, 1024, 768, [&](int x, int y) { return Texel(1023 - x, y); }), 0);

  // Half a texel to the right: each pixel the mean of two neighbours.
  Background();
  Draw(0, 0, 0.5f, 0, 1023, 768);
  const auto between = Frame();
  for (int x : {10, 500, 1000}) {
    const uint32_t a = Texel(x, 100), b = Texel(x + 1, 100);
    uint32_t mean = 0xFF000000u;
    for (int s : {0, 8, 16}) mean |= static_cast<uint32_t>((Channel(a, s) + Channel(b, s)) / 2) << s;
    ExpectNear(At(between, x, 100), mean, 2);
  }
}

}  // namespace
