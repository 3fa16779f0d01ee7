/*
 * Fireworks bursts that loop without end. Each of the 10 particles waits a random delay, then its
 * five layers advance their progress at their own speed each step. Once every layer reaches 1, the
 * particle is set up afresh with a new place, colour and delay. Drawing turns each layer's
 * progress into a sheet cell, a growing size and a fading alpha, then re-places and draws the one
 * shared quad per layer with additive blending.
 */
#include "game/effect/hanabi_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/colour.h"
#include "engine/geometry/scalar.h"
#include "game/effect/effect_pool.h"
#include "game/effect/quad_transform.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/random.h"

std::unique_ptr<CHanabiEffect> g_HanabiEffect;
const std::array<uint32_t, 5> g_HanabiColours = {0xE0C00020, 0xE0FF3000, 0xE0E09000, 0xE0C06000, 0xE00080A0};
const std::array<uint32_t, 5> g_HanabiCoreColours = {0xFF0080EF, 0xFFC00020, 0xFF20C040, 0xFFE0A000, 0xFF3000C0};

namespace {

// The spark layers (0-2) and the core layers (3-4) come from different sheets.
constexpr uint32_t kSparkLayers = 3;
constexpr int kSparkFramesLast = 29;
constexpr int kSparkColumns = 5;
constexpr float kSparkCellW = 200.0f;
constexpr float kSparkCellH = 170.6666f;
constexpr int kCoreFramesLast = 17;
constexpr int kCoreColumns = 6;
constexpr float kCoreCell = 168.0f;
constexpr float kFramesPerProgress = 40.0f;

// Source alpha is always the source factor. Additive uses a destination factor of one, adding the
// layer onto what is drawn; otherwise it is the usual blend with one minus source alpha.
void SetAdditive(plat::GlDevice* device, bool additive) {
  device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA);
  device->SetRenderState(plat::D3DRS_DESTBLEND, additive ? plat::D3DBLEND_ONE : plat::D3DBLEND_INVSRCALPHA);
}

}  // namespace

void CreateHanabi() {
  if (g_HanabiEffect) return;
  g_HanabiEffect = std::make_unique<CHanabiEffect>();
  for (auto& particle : g_HanabiEffect->particles) SetupHanabiParticle(particle);
}

void SetupHanabiParticle(STHanabiParticle& p) {
  const int r1 = plat::Rand();
  const int r2 = plat::Rand();
  const int r3 = plat::Rand();
  const int r4 = plat::Rand();
  const int r5 = plat::Rand();
  // Up to 359 steps of waiting, about 5.7 s at 16 ms a step, before any layer draws; a fresh delay
  // is drawn on every restart.
  p.delay = static_cast<uint32_t>(r3 % 360);
  // For a non-negative r1, s is 0.2..0.9 and scale about 0.84..0.98. For example (r1 + 1000) % 8 =
  // 3 gives s 0.5, scale 0.9 and half 292.5, so x is r1 % 984 + 20 - 292.5.
  const double s = (r1 + 1000) % 8 / 10.0 + 0.2;
  const double scale = s * 0.19999998807907104 + 0.8;
  const double half = scale * kHanabiBox * 0.5;
  p.x = static_cast<float>((r1 % 984) + 20 - half);
  p.y = static_cast<float>((r2 % 384) + 20 - half);
  const uint32_t colour = ScaleAlpha(g_HanabiColours[r1 % 5], 0.9);
  const double g = ((r4 % 4) + 9) / 180.0 * 0.1;  // one 1800th of 9..12
  for (uint32_t i = 0; i < kHanabiLayers; ++i) {
    STHanabiLayer& layer = p.layers[i];
    // Each later layer is 1.3 times faster, and the core layers run at 0.3 of that. So layer 3, at
    // 0.3 × 1.3³ ≈ 0.66 of g, is the slowest and decides the restart: with g = 0.005 it needs
    // about 304 steps.
    const double speed = g * std::pow(1.3, i);
    layer.speed = static_cast<float>(i < kSparkLayers ? speed : 0.3 * speed);
    // Fade is 0.9, then 0.45, then 0 for layers 2-4, which keep full alpha to the end.
    layer.fade = static_cast<float>(std::max(0.0, 0.9 - 0.45 * i));
    layer.progress = 0.0f;
    if (i < kSparkLayers) {
      layer.colour = LerpColor(0.5f * static_cast<float>(i), colour, 0x80FFFFFF);
      layer.size = static_cast<float>(scale - 0.12 * i);
      layer.growth = 0.02f;
      layer.dx = static_cast<float>(plat::Rand() % 6 - 3) * layer.size;
      layer.dy = layer.size * -8.0f;
    } else {
      layer.colour = g_HanabiCoreColours[r1 % 5];
      layer.size = static_cast<float>(scale * 0.7);
      layer.growth = 0.2f;
      layer.dx = 0.0f;
      layer.dy = layer.size * -100.0f;
    }
  }
  // -15..14 degrees, turning only the core layers when drawn.
  p.angle = static_cast<float>((r5 % 30 - 15) * kDegToRad<double>);
}

void UpdateHanabiParticle(STHanabiParticle& p) {
  if (p.delay > 0) {
    --p.delay;
    return;
  }
  bool allDone = true;
  for (auto& layer : p.layers) {
    layer.progress += layer.speed;
    allDone = allDone && layer.progress >= 1.0f;
  }
  if (allDone) SetupHanabiParticle(p);
}

void UpdateHanabi(uint32_t dt, CHanabiEffect* hanabi) {
  if (!hanabi) return;
  hanabi->accumulator += dt;
  // The test is strictly greater, so an accumulator of exactly one step stays carried until more
  // time arrives.
  while (hanabi->accumulator > kStepMs) {
    for (auto& particle : hanabi->particles) UpdateHanabiParticle(particle);
    hanabi->accumulator -= kStepMs;
  }
}

void DrawHanabiParticle(plat::GlDevice* device, CHanabiEffect& hanabi, const STHanabiParticle& p) {
  if (p.delay > 0) return;
  SetAdditive(device, true);
  for (uint32_t i = 0; i < kHanabiLayers; ++i) {
    const STHanabiLayer& layer = p.layers[i];
    // Each cell covers 1/40 of progress. Sparks show frames 0-29, up to progress 0.75, and cores
    // frames 0-17, up to 0.45; after that the layer is skipped but keeps advancing.
    const int frame = static_cast<int>(std::trunc(layer.progress * kFramesPerProgress));
    const bool spark = i < kSparkLayers;
    if (frame > (spark ? kSparkFramesLast : kCoreFramesLast)) continue;
    CTexture* texture = (spark ? hanabi.textureA : hanabi.textureB).Get();
    // A missing texture draws the plain quad, never what the last draw left bound.
    device->SetTexture(0, texture ? texture->texture.get() : nullptr);
    if (texture) {
      // Cells run row by row: spark frame 7 is column 2, row 1, so its cell starts at (400,
      // 170.67) in texels.
      if (spark)
        SetQuadCellUV(hanabi.quad, static_cast<float>(frame % kSparkColumns) * kSparkCellW,
                      static_cast<float>(frame / kSparkColumns) * kSparkCellH, kSparkCellW, kSparkCellH,
                      texture->uScale, texture->vScale);
      else
        SetQuadCellUV(hanabi.quad, static_cast<float>(frame % kCoreColumns) * kCoreCell,
                      static_cast<float>(frame / kCoreColumns) * kCoreCell, kCoreCell, kCoreCell, texture->uScale,
                      texture->vScale);
    }
    const float scale = layer.size + layer.growth * layer.progress;
    hanabi.quad.SetColour(ScaleAlpha(layer.colour, 1.0 - static_cast<double>(layer.fade) * layer.progress));
    SetQuadTransformed(hanabi.quad, p.x + layer.dx, p.y + layer.dy, 0.0f, kHanabiBox, kHanabiBox, 0.0f, 0.0f,
                       spark ? 0.0f : p.angle, scale, scale);
    device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, hanabi.quad.vtx, sizeof(DSVertexTL));
  }
  SetAdditive(device, false);
}

void DrawHanabi(plat::GlDevice* device, CHanabiEffect* hanabi) {
  if (!device || !hanabi) return;
  // Normal blending and modulated colour and alpha are set before the particles, so the vertex
  // colour tints and fades each texture; the texture is unbound at the end.
  SetAdditive(device, false);
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
  device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
  device->SetFVF(kFvfSpriteVertex);
  for (const auto& particle : hanabi->particles) DrawHanabiParticle(device, *hanabi, particle);
  device->SetTexture(0, nullptr);
}
