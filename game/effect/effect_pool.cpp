/*
 * Manages a fixed pool of burst effects in g_EffectPool, each slot animating two particles from a
 * sprite sheet. SpawnEffect pops a slot off the free stack, puts it at the front of the active
 * list and randomises its particles. UpdateEffects steps every active slot in fixed kStepMs steps
 * and hands finished slots back to the free stack. DrawEffects walks the active list from the
 * front, so the newest burst is drawn first. ResetEffects puts every slot back on the free stack.
 * Spawn, free and reset keep activeCount + freeCount equal to kEffectSlots.
 */
#include "game/effect/effect_pool.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/colour.h"
#include "engine/geometry/scalar.h"
#include "engine/texture/texture_loader.h"
#include "game/effect/quad_transform.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/random.h"

CEffectPool g_EffectPool;
// Cells 0-7 play once, then 2-7 repeat; BurstCellAt indexes this by frame modulo 18.
const std::array<uint32_t, 18> g_BurstFrameCells = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5};

namespace {

constexpr char kBurstTexturePath[] = ".\\data\\effect\\Yuge.png";

void InitBurstParticle(STBurstParticle& p, float x, float y, uint32_t colour, uint32_t lifeMs,
                       float frameRateFactor, float sizeFactor, float growthFactor) {
  const int r1 = plat::Rand();
  const int r2 = plat::Rand();
  const int r3 = plat::Rand();
  const int r4 = plat::Rand();
  const int jx = r1 % 20 - 10;
  const int jy = r2 % 20 - 10;
  // Lifetime is lifeMs plus 0 to 400 ms. For lifeMs 500 and r3 % 5 = 2, t = 700, so rate = 1/42
  // and age reaches 1 after 42 steps. The same t gives frameRate = 45000 / 700, about 64, times
  // the factor.
  const double t = (r3 % 5) * 100.0 + lifeMs;
  p.age = 0.0f;
  p.rate = static_cast<float>(1.0 / (0.06 * t));
  p.fadeInEnd = 0.15f;
  p.fadeOutStart = 0.35f;
  // For non-negative Rand values, jx and jy lie in -10..9, so the start is jittered by -30 to 27
  // px.
  p.x = x - 150.0f + 3.0f * jx;
  p.y = y - 150.0f + 3.0f * jy;
  p.size = static_cast<float>(((r2 % 4) * 0.1 + 0.3) * sizeFactor);
  p.angle = static_cast<float>(r2 % 360) * kDegToRad<float>;
  // Drift uses the same jitter, so each particle moves on in the direction it was offset.
  p.vx = 0.06f * jx;
  p.vy = 0.06f * jy;
  p.growth = growthFactor * 0.02f;
  // Spin lies between -0.005 and 0.004 radians per step.
  p.spin = static_cast<float>(r4 % 10 - 5) * 0.001f;
  p.frameRate = static_cast<float>(45000.0 / t * frameRateFactor);
  p.colour = colour;
  p.currentColour = colour;
}

// Returns true when the particle has reached its end.
bool StepBurstParticle(STBurstParticle& p) {
  p.age += p.rate;
  p.angle += p.spin;
  p.x += p.vx;
  p.y += p.vy;
  // Full growth until age 0.2, none at age 1.
  p.size += p.growth * Clamp01((1.0f - p.age) / 0.8f);
  const float fadeIn = Clamp01(p.age / p.fadeInEnd);
  // Fade-in is full from age 0.15. Fade-out is full until 0.35 and zero at 1; at age 0.675 it is
  // 0.325 / 0.65 = 0.5.
  const float fadeOut = Clamp01((1.0f - p.age) / (1.0f - p.fadeOutStart));
  // Only alpha changes: the colour's own top byte is scaled by both fades.
  p.currentColour = WithAlpha(p.colour, static_cast<float>(p.colour >> 24) * fadeIn * fadeOut);
  return p.age >= 1.0f;
}

}  // namespace

uint32_t BurstCellAt(float age, float frameRate) {
  // With age 0.5 and frameRate 64.3, frame = 32 and 32 mod 18 = 14, which is cell 2.
  const float frame = std::trunc(age * frameRate);
  // NaN, infinite and non-positive frames fall back to cell 0, so the table index never leaves its
  // range.
  if (!std::isfinite(frame) || frame <= 0.0f) return g_BurstFrameCells[0];
  return g_BurstFrameCells[static_cast<size_t>(std::fmod(frame, 18.0f))];
}

void ResetEffects() {
  CEffectPool& pool = g_EffectPool;
  for (auto& slot : pool.slots) slot.active = 0;
  // The free stack is filled with 0 to N-1, so the first spawn pops the highest slot.
  for (uint32_t i = 0; i < kEffectSlots; ++i) pool.freeStack[i] = i;
  pool.freeCount = kEffectSlots;
  pool.activeCount = 0;
  pool.accumulator = 0;
}

void InitEffectBurst(STEffectSlot& slot, float x, float y, uint32_t colour, uint32_t lifeMs,
                     float frameRateFactor, float sizeFactor, float growthFactor) {
  slot.active = 1;
  for (auto& p : slot.particles) InitBurstParticle(p, x, y, colour, lifeMs, frameRateFactor, sizeFactor, growthFactor);
}

int32_t SpawnEffect(float x, float y, uint32_t colour, uint32_t lifeMs, float frameRateFactor, float sizeFactor,
                    float growthFactor) {
  CEffectPool& pool = g_EffectPool;
  if (pool.freeCount == 0) return -1;
  const uint32_t slot = pool.freeStack[--pool.freeCount];
  // The active list moves up one place to free its front entry. There is room because a free slot
  // means activeCount is below kEffectSlots.
  std::copy_backward(pool.activeList, pool.activeList + pool.activeCount, pool.activeList + pool.activeCount + 1);
  pool.activeList[0] = slot;
  ++pool.activeCount;
  InitEffectBurst(pool.slots[slot], x, y, colour, lifeMs, frameRateFactor, sizeFactor, growthFactor);
  return static_cast<int32_t>(slot);
}

int32_t SpawnEffectEx(float x, float y, uint32_t colour, uint32_t lifeMs, float frameRateFactor,
                      float sizeFactor, float growthFactor) {
  return SpawnEffect(x, y, colour, lifeMs, frameRateFactor, sizeFactor, growthFactor);
}

bool UpdateEffectBurst(uint32_t slot) {
  if (slot >= kEffectSlots) return false;
  STEffectSlot& s = g_EffectPool.slots[slot];
  if (!s.active) return false;
  // Both particles are stepped before the test, so neither skips a step. The slot ends only when
  // both have ended. A false return, also given for an out-of-range or inactive slot, tells
  // UpdateEffects to free it.
  const bool firstEnded = StepBurstParticle(s.particles[0]);
  const bool secondEnded = StepBurstParticle(s.particles[1]);
  if (firstEnded && secondEnded) {
    s.active = 0;
    return false;
  }
  return true;
}

void FreeEffectSlot(uint32_t slot) {
  CEffectPool& pool = g_EffectPool;
  if (slot >= kEffectSlots) return;
  uint32_t* end = pool.activeList + pool.activeCount;
  // A slot not in the active list returns here, so freeing it twice never pushes it twice onto the
  // free stack.
  uint32_t* at = std::find(pool.activeList, end, slot);
  if (at == end) return;
  // Shifting the tail down one keeps the remaining bursts in their drawing order.
  std::copy(at + 1, end, at);
  --pool.activeCount;
  pool.freeStack[pool.freeCount++] = slot;
}

void UpdateEffects(uint32_t dt) {
  CEffectPool& pool = g_EffectPool;
  pool.accumulator += dt;
  while (pool.accumulator > kStepMs) {
    // The active list is copied first because FreeEffectSlot shifts it during the loop; stepping
    // the live list would skip the entry after each freed one.
    uint32_t stepped[kEffectSlots];
    const uint32_t count = pool.activeCount;
    std::copy(pool.activeList, pool.activeList + count, stepped);
    for (uint32_t i = 0; i < count; ++i)
      if (!UpdateEffectBurst(stepped[i])) FreeEffectSlot(stepped[i]);
    pool.accumulator -= kStepMs;
  }
}

void DrawEffectBurst(plat::GlDevice* device, uint32_t slot) {
  CEffectPool& pool = g_EffectPool;
  if (slot >= kEffectSlots) return;
  CTexture* texture = pool.textures[0].Get();
  plat::Texture* bound = texture ? texture->texture.get() : nullptr;
  for (const STBurstParticle& p : pool.slots[slot].particles) {
    // A particle that has ended is not drawn while its partner keeps the slot alive.
    if (!(p.age >= 0.0f && p.age < 1.0f)) continue;
    // A missing texture draws the plain quad, never what the last draw left bound.
    device->SetTexture(0, bound);
    if (texture) {
      const uint32_t cell = BurstCellAt(p.age, p.frameRate);
      // The sheet is four cells wide: cell 6 is column 2, row 1.
      SetQuadCellUV(pool.quad, static_cast<float>(cell % 4) * kBurstCell, static_cast<float>(cell / 4) * kBurstCell,
                    kBurstCell, kBurstCell, texture->uScale, texture->vScale);
    }
    pool.quad.SetColour(p.currentColour);
    SetQuadTransformed(pool.quad, p.x, p.y, 0.0f, kBurstBox, kBurstBox, 0.0f, 0.0f, p.angle, p.size, p.size);
    device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, pool.quad.vtx, sizeof(DSVertexTL));
  }
}

void DrawEffects(plat::GlDevice* device) {
  if (!device) return;
  CEffectPool& pool = g_EffectPool;
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
  device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
  device->SetFVF(kFvfSpriteVertex);
  for (uint32_t i = 0; i < pool.activeCount; ++i) DrawEffectBurst(device, pool.activeList[i]);
  // The texture is unbound afterwards so later draws do not inherit the burst sheet.
  device->SetTexture(0, nullptr);
}

void LoadEffectTexture() { LoadTextureFile(kBurstTexturePath, g_EffectPool.textures[0], 0, &kDefaultTextureLoadParam); }

void ReleaseEffectTextures() {
  // The pool is emptied before the textures go, so no burst stays active across the release.
  ResetEffects();
  for (auto& t : g_EffectPool.textures) t.Reset();
}
