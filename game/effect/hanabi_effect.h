#pragma once
// Fireworks: 10 looping bursts of five layered sprites drawn additively, in fixed 16 ms steps.
// One at a time, through g_HanabiEffect; the result screen loads its two textures and deletes
// it.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/sprite/quad.h"
#include "engine/texture/texture.h"

namespace plat { class GlDevice; }

inline constexpr uint32_t kHanabiParticles = 10;
inline constexpr uint32_t kHanabiLayers = 5;
inline constexpr float kHanabiBox = 650.0f;

struct STHanabiLayer {
  uint32_t colour;
  float fade;
  float dx, dy;
  float progress;  // 0 to 1
  float speed;     // progress per step
  float size;
  float growth;    // size per unit of progress
};

struct STHanabiParticle {
  uint32_t delay;  // steps still to wait
  float x, y;
  STHanabiLayer layers[kHanabiLayers];
  float angle;
};

struct CHanabiEffect {
  uint32_t accumulator = 0;
  DSTextureHandle textureA;  // layers 0-2: 30 cells of 200 x 170.67 in 5 columns
  DSTextureHandle textureB;  // layers 3-4: 18 cells of 168 x 168 in 6 columns
  DSRPR_VTXYWH quad;
  std::array<STHanabiParticle, kHanabiParticles> particles = {};
};

extern std::unique_ptr<CHanabiEffect> g_HanabiEffect;
extern const std::array<uint32_t, 5> g_HanabiColours;
extern const std::array<uint32_t, 5> g_HanabiCoreColours;

// Creates the fireworks with their 10 particles set up; nothing when they exist.
void CreateHanabi();
void SetupHanabiParticle(STHanabiParticle& particle);
void UpdateHanabi(uint32_t dt, CHanabiEffect* hanabi);
void UpdateHanabiParticle(STHanabiParticle& particle);
void DrawHanabi(plat::GlDevice* device, CHanabiEffect* hanabi);
void DrawHanabiParticle(plat::GlDevice* device, CHanabiEffect& hanabi, const STHanabiParticle& particle);
