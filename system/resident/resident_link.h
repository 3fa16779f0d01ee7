#pragma once
// The engine's link to the resident module, bound by the program at start.
#include "engine/app/app_links.h"

class ResidentLink : public IResidentLink {
 public:
  std::unique_ptr<CMyModuleBase> CreateResidentModule(CMyApp* owner) override;
  void BlockCoinsAtModuleStart() override;
  void FadeInScreen(uint32_t ms) override;
  void StopVoiceLine() override;
  void RestartModuleCountdown() override;
  bool IsDebugEnabled() override;
  bool MapTouchPoint(int32_t* x, int32_t* y) override;
  void PushErrorHistory(int32_t code) override;
  int32_t SaveBookkeeping() override;
  DSSoundState* Sound() override;
};

// The engine's link to the resident module, the loaders' files from its data pack and the
// services' link to it.
void BindResidentModule();
