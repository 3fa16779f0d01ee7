#pragma once
// Resident links for tests that have no resident module: every call does nothing and answers
// as a link without one would; a test overrides what it looks at.
#include <memory>

#include "engine/app/app_links.h"
#include "engine/module/module.h"
#include "engine/sound/sound_pack.h"

class AbsentResidentLink : public IResidentLink {
 public:
  std::unique_ptr<CMyModuleBase> CreateResidentModule(CMyApp*) override { return nullptr; }
  void BlockCoinsAtModuleStart() override {}
  void FadeInScreen(uint32_t) override {}
  void StopVoiceLine() override {}
  void RestartModuleCountdown() override {}
  bool IsDebugEnabled() override { return false; }
  bool MapTouchPoint(int32_t*, int32_t*) override { return false; }
  void PushErrorHistory(int32_t) override {}
  int32_t SaveBookkeeping() override { return -1; }
  DSSoundState* Sound() override { return nullptr; }
};

// Offers only a sound state: the sound helpers reach it as they reach the running resident
// module's.
class SoundStateLink : public AbsentResidentLink {
 public:
  explicit SoundStateLink(DSSoundState* state) : state(state) {}
  DSSoundState* Sound() override { return state; }

  DSSoundState* state;  // null: no resident module
};
