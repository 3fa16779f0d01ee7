#pragma once
// The shared burst pool's calls, until its own header is merged in (then this file goes).
#include <cstdint>

namespace plat { class GlDevice; }

void ResetEffects();
int32_t SpawnEffect(float x, float y, uint32_t colour, uint32_t lifeMs, float frameRateFactor, float sizeFactor,
                    float growthFactor);
void DrawEffects(plat::GlDevice* device);
