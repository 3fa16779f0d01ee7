#pragma once
// The burst pool: up to 20 short bursts of two sprites each that drift, turn, grow and fade,
// spawned by the game screens, stepped by the resident module and drawn by the screens.
#include <array>
#include <cstdint>

#include "engine/module/frame_timer.h"
#include "engine/sprite/quad.h"
#include "engine/texture/texture.h"

namespace plat { class GlDevice; }

inline constexpr uint32_t kEffectSlots = 20;
inline constexpr float kBurstBox = 300.0f;  // side of a particle's box in pixels
inline constexpr float kBurstCell = 32.0f;  // side of a cell of the burst texture

struct STBurstParticle {
  float age;          // 0 at spawn; ends at 1
  float rate;         // age per step
  float fadeInEnd;
  float fadeOutStart;
  float x, y;         // top-left of the box
  float size;
  float angle;
  float vx, vy;
  float growth;
  float spin;
  float frameRate;    // animation frames per unit of age
  uint32_t colour;
  uint32_t currentColour;
};

struct STEffectSlot {
  uint32_t active;
  STBurstParticle particles[2];
};

struct CEffectPool {
  uint32_t accumulator = 0;
  DSTextureHandle textures[2];  // only the first is drawn
  DSRPR_VTXYWH quad;
  STEffectSlot slots[kEffectSlots] = {};
  uint32_t activeList[kEffectSlots] = {};  // newest first
  uint32_t activeCount = 0;
  uint32_t freeStack[kEffectSlots] = {};
  uint32_t freeCount = 0;
};

extern CEffectPool g_EffectPool;
extern const std::array<uint32_t, 18> g_BurstFrameCells;

// Every slot free (19 on top), nothing active, accumulator 0. Each screen calls it at start.
void ResetEffects();
// A burst at (x, y); the slot, or -1 when all 20 are in use (nothing is replaced).
int32_t SpawnEffect(float x, float y, uint32_t colour, uint32_t lifeMs, float frameRateFactor, float sizeFactor,
                    float growthFactor);
int32_t SpawnEffectEx(float x, float y, uint32_t colour, uint32_t lifeMs, float frameRateFactor,
                      float sizeFactor, float growthFactor);
void InitEffectBurst(STEffectSlot& slot, float x, float y, uint32_t colour, uint32_t lifeMs,
                     float frameRateFactor, float sizeFactor, float growthFactor);
// Fixed 16 ms steps from the elapsed time, the remainder carried; ended bursts are freed.
void UpdateEffects(uint32_t dt);
// One step; false for an inactive slot or one whose two particles have both ended.
bool UpdateEffectBurst(uint32_t slot);
void FreeEffectSlot(uint32_t slot);
// Under the caller's 2D state (blending on, no depth).
void DrawEffects(plat::GlDevice* device);
void DrawEffectBurst(plat::GlDevice* device, uint32_t slot);
// The burst texture ".\data\effect\Yuge.png" into the first handle.
void LoadEffectTexture();
void ReleaseEffectTextures();
// The cell of the burst texture shown at an animation frame; a frame from a negative or
// non-finite value (a burst of no life) shows the first cell.
uint32_t BurstCellAt(float age, float frameRate);
