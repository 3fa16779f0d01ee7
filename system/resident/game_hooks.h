#pragma once
// The resident module's calls into the game's screens: the curtain parts and the effect pool
// (SystemBindings::game). The system layer never includes the game; the program binds these at
// start.
#include <cstdint>

class IGameHooks {
 public:
  virtual ~IGameHooks() = default;
  virtual void LoadCurtainParts() = 0;     // the curtain parts with the kana sheet
  virtual void ReleaseCurtainParts() = 0;  // before the device goes
  virtual void ResetEffectPool() = 0;
  virtual void LoadEffectTexture() = 0;
  virtual void UpdateEffectPool(uint32_t dt) = 0;  // every frame, with the frame's time
  virtual void ReleaseEffectTextures() = 0;
};

// Until the program binds the game's: nothing happens.
class NoGameHooks : public IGameHooks {
 public:
  void LoadCurtainParts() override {}
  void ReleaseCurtainParts() override {}
  void ResetEffectPool() override {}
  void LoadEffectTexture() override {}
  void UpdateEffectPool(uint32_t) override {}
  void ReleaseEffectTextures() override {}
};
