#pragma once
// Until the shared effects land: their calls, doing nothing.
#include <cstdint>

inline int SpawnEffect(float, float, uint32_t, uint32_t, float, float, float) { return -1; }
inline void ResetEffects() {}
inline void DrawEffects() {}
inline void StartConfetti() {}
inline void DestroyConfetti() {}
inline void UpdateConfettiFor(uint32_t) {}
inline void DrawConfettiNow() {}
inline bool ConfettiRunning() { return false; }
inline void CreateHanabiWith(const char*, const char*) {}
inline void DestroyHanabi() {}
inline void UpdateHanabiFor(uint32_t) {}
inline void DrawHanabiNow() {}
inline bool HanabiRunning() { return false; }
