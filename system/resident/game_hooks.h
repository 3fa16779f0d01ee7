#pragma once
// The resident module's calls into the game's screens: the curtain parts and the effect pool.
// The system layer never includes the game; the program binds these at start. An unbound entry
// does nothing.
#include <cstdint>

struct GameHooks {
  void (*loadCurtainParts)() = nullptr;             // the curtain parts with the kana sheet
  void (*releaseCurtainParts)() = nullptr;          // before the device goes
  void (*resetEffectPool)() = nullptr;
  void (*loadEffectTexture)() = nullptr;
  void (*updateEffectPool)(uint32_t dt) = nullptr;  // every frame, with the frame's time
  void (*releaseEffectTextures)() = nullptr;
};

extern GameHooks g_GameHooks;
