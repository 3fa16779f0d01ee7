// The shared effects drawn on the real GL device and read back: a burst's tinted cell, a burst
// without its texture, confetti colours and fireworks adding up over black.
#include <gtest/gtest.h>

#include "game/effect/confetti.h"
#include "game/effect/effect_pool.h"
#include "game/effect/hanabi_effect.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"
#include "platform/os/random.h"

namespace {

using namespace gfxtest;

// A burst sheet of 4 x 2 cells of 32 x 32, each cell one flat colour.
constexpr uint32_t kCellColours[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                      0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFFFFFFFF};

plat::Picture BurstSheet() {
  plat::Picture p;
  p.width = 128;
  p.height = 64;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 128; ++x) p.argb.push_back(kCellColours[(y / 32) * 4 + x / 32]);
  return p;
}

class EffectRender : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    Set2D();
    plat::Srand(1);
    ResetEffects();
  }
  void TearDown() override {
    ReleaseEffectTextures();
    g_Confetti.reset();
    g_HanabiEffect.reset();
    GfxDevice::TearDown();
  }

  // One burst whose first particle shows `frame` at a box centred on (cx, cy); the second has
  // ended.
  static void OneBurst(float cx, float cy, uint32_t colour, float frame) {
    const int32_t slot = SpawnEffect(cx, cy, colour, 1000, 1, 1, 1);
    ASSERT_GE(slot, 0);
    STBurstParticle& p = g_EffectPool.slots[slot].particles[0];
    p.x = cx - 150.0f;
    p.y = cy - 150.0f;
    p.size = 0.25f;
    p.angle = 0.0f;
    p.age = 0.5f;
    p.frameRate = frame * 2.0f + 0.5f;
    p.currentColour = colour;
    g_EffectPool.slots[slot].particles[1].age = 1.0f;
  }
};

TEST_F(EffectRender, BurstShowsItsCellTintedByItsColour) {
  g_EffectPool.textures[0] = Load(BurstSheet());
  // Frame 12 is cell g_BurstFrameCells[12] = 6, grey; frame 3 is cell 3, yellow.
  OneBurst(300, 300, 0xFF80FF40, 12);
  OneBurst(700, 300, 0xFFFFFFFF, 3);
  DrawEffects(device);
  const auto f = Frame();
  Save(f, "effect_burst.png");
  ExpectNear(At(f, 300, 300), 0xFF408020, 3);  // 0x80 grey x (0x80, 0xFF, 0x40)
  ExpectNear(At(f, 700, 300), 0xFFFFFF00, 2);
  // The box is 300 x 0.25 = 75 pixels wide around its centre.
  ExpectNear(At(f, 300 + 30, 300 + 30), 0xFF408020, 3);
  EXPECT_EQ(At(f, 300 + 45, 300), 0xFF000000u);
  EXPECT_EQ(device->GetTexture(0), nullptr);
}

TEST_F(EffectRender, BurstWithoutItsTextureIsAPlainQuadNotTheLastBoundTexture) {
  DSTextureHandle other = Load(Flat(8, 8, 0xFF0000FF));
  device->SetTexture(0, other->texture.get());
  OneBurst(400, 400, 0xFF20C060, 0);
  DrawEffects(device);
  const auto f = Frame();
  ExpectNear(At(f, 400, 400), 0xFF20C060, 1);
}

TEST_F(EffectRender, ConfettiPiecesShowTheirOwnColours) {
  StartConfetti();
  for (auto& p : g_Confetti->pieces) p.x = -2000;  // off the screen
  struct Piece { float x, y; uint32_t colour; };
  const Piece shown[] = {{200, 200, g_ConfettiColours[0]}, {400, 200, g_ConfettiColours[1]},
                         {600, 200, g_ConfettiColours[2]}};
  for (int i = 0; i < 3; ++i) {
    STConfettiPiece& p = g_Confetti->pieces[i];
    p.x = shown[i].x;
    p.y = shown[i].y;
    p.colour = shown[i].colour;
    p.scale = 1.0f;
    p.phaseA = p.phaseB = 0.0f;
  }
  DrawConfetti(device, g_Confetti.get());
  const auto f = Frame();
  Save(f, "effect_confetti.png");
  for (const Piece& s : shown) {
    // Alpha 0xEF over black: each channel x 239 / 255.
    const uint32_t c = s.colour;
    auto scaled = [&](int shift) { return static_cast<uint32_t>(Channel(c, shift) * 0xEF / 255) << shift; };
    ExpectNear(At(f, static_cast<int>(s.x) + 10, static_cast<int>(s.y) + 10), 0xFF000000 | scaled(16) | scaled(8) | scaled(0), 2);
  }
  // 20 px squares: nothing beyond.
  EXPECT_EQ(At(f, 225, 210), 0xFF000000u);
}

TEST_F(EffectRender, FireworksLayersAddUpOverBlack) {
  CreateHanabi();
  for (auto& p : g_HanabiEffect->particles) p.delay = 100;
  STHanabiParticle& p = g_HanabiEffect->particles[0];
  p.delay = 0;
  p.x = 512 - 325;
  p.y = 384 - 325;
  p.angle = 0;
  // Five plain layers over the same place: half-alpha colours in different channels.
  const uint32_t colours[5] = {0x80400000, 0x80004000, 0x80000040, 0x80200000, 0x80002000};
  for (int i = 0; i < 5; ++i) {
    STHanabiLayer& l = p.layers[i];
    l = STHanabiLayer{colours[i], 0.0f, 0.0f, 0.0f, 0.0f, 0.01f, 0.1f, 0.0f};
  }
  DrawHanabi(device, g_HanabiEffect.get());
  auto f = Frame();
  Save(f, "effect_hanabi.png");
  // Each layer adds colour x 128 / 255: red 0x40 + 0x20, green 0x40 + 0x20, blue 0x40.
  ExpectNear(At(f, 512, 384), 0xFF303020, 2);
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_DESTBLEND), plat::D3DBLEND_INVSRCALPHA);

  // The core layers stop at frame 18 (progress 0.45); the spark layers go on to frame 29.
  for (int i = 0; i < 5; ++i) p.layers[i].progress = 0.45f;
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  DrawHanabi(device, g_HanabiEffect.get());
  f = Frame();
  ExpectNear(At(f, 512, 384), 0xFF202020, 2);
}

TEST_F(EffectRender, FireworksShowTheirCellsAdditively) {
  CreateHanabi();
  for (auto& p : g_HanabiEffect->particles) p.delay = 100;
  g_HanabiEffect->textureA = Load(Flat(1000, 1024, 0xFF00FF00));
  g_HanabiEffect->textureB = Load(Flat(1008, 504, 0xFFFF0000));
  STHanabiParticle& p = g_HanabiEffect->particles[0];
  p.delay = 0;
  p.x = 512 - 325;
  p.y = 384 - 325;
  for (int i = 0; i < 5; ++i) p.layers[i] = STHanabiLayer{0x40FFFFFF, 0.0f, 0.0f, 0.0f, 0.2f, 0.01f, 0.1f, 0.0f};
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF101010, 1.0f, 0);
  DrawHanabi(device, g_HanabiEffect.get());
  const auto f = Frame();
  // Three green spark layers and two red cores, each at a quarter, over the dark grey.
  // Red 0x10 + 2 x 0x40, green 0x10 + 3 x 0x40, blue 0x10.
  ExpectNear(At(f, 512, 384), 0xFF90D010, 3);
}

}  // namespace
