#pragma once
// The resident module's side of the seams the layers below it declare: the engine's link to it,
// the loaders' files from its data pack and the cabinet services' link to it. The program binds
// them at start (BindProgram).
#include "engine/app/app_links.h"
#include "engine/file/pak_hook.h"
#include "system/services/services_link.h"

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

// Once Init has opened the data pack, the files under "data" come from it; before, from the disk.
class ResidentDataFiles : public IDataFiles {
 public:
  DSFILE_DATA* Open(const char* path) override;
};

class ResidentServicesLink : public IServicesLink {
 public:
  bool ImportRentalQrList(uint32_t& count) override;
  void ShowCoinBlock(bool blocked) override;
};
