#include "game/griddle/burst_link.h"

// Stand-ins that the burst pool's own definitions replace at link time.
__attribute__((weak)) void ResetEffects() {}
__attribute__((weak)) int32_t SpawnEffect(float, float, uint32_t, uint32_t, float, float, float) { return -1; }
__attribute__((weak)) void DrawEffects(plat::GlDevice*) {}
