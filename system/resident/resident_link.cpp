#include "system/resident/resident_link.h"

#include "engine/file/pak_hook.h"
#include "engine/geometry/touch_mapping.h"
#include "system/record/app_link.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"
#include "system/services/services_link.h"
#include "system/services/system_bindings.h"
#include "system/store/status.h"

namespace {

// Once Init has opened the data pack, the files under "data" come from it; before, from the disk.
class ResidentDataFiles : public IDataFiles {
 public:
  DSFILE_DATA* Open(const char* path) override {
    const CMod_ResourceInst* r = ResourceInst();
    if (r && r->servesDataFiles) return OpenPakData(&r->dataPak, path);
    return LoadFileData(path);
  }
};

class ResidentServicesLink : public IServicesLink {
 public:
  bool ImportRentalQrList(uint32_t& count) override {
    if (!g_CabinetServices) return false;
    RentalQrcode& qr = g_CabinetServices->qr;
    qr.SetPictureCheck(
        [](const std::vector<uint8_t>& bytes) { return PictureLoadsAsTexture(bytes.data(), bytes.size()); });
    return qr.ImportFromDrives(count);
  }
  void ShowCoinBlock(bool blocked) override { ShowCoinButtonBlocked(blocked); }
};

ResidentLink g_link;
ResidentDataFiles g_dataFiles;
ResidentServicesLink g_servicesLink;

}  // namespace

std::unique_ptr<CMyModuleBase> ResidentLink::CreateResidentModule(CMyApp* owner) {
  return std::make_unique<CMod_ResourceInst>(owner);
}

void ResidentLink::BlockCoinsAtModuleStart() { SetCoinBlock(true, false); }

void ResidentLink::FadeInScreen(uint32_t ms) { FadeScreenClear(ms); }

void ResidentLink::StopVoiceLine() {
  if (ResourceInst()) ResourceInst()->sound.voice.Stop();
}

void ResidentLink::RestartModuleCountdown() {
  if (ResourceInst()) ResourceInst()->countdown.Start(kModuleCountdownMs);
}

bool ResidentLink::IsDebugEnabled() { return ::IsDebugEnabled(); }

bool ResidentLink::MapTouchPoint(int32_t* x, int32_t* y) {
  if (!g_CabinetServices) return false;
  ::MapTouchPoint(g_CabinetServices->calibration, *x, *y);
  return true;
}

void ResidentLink::PushErrorHistory(int32_t code) {
  if (ResourceInst()) ::PushErrorHistory(code, ResourceInst()->record, AppModuleId(), AppFrameCount());
}

int32_t ResidentLink::SaveBookkeeping() {
  return g_CabinetServices ? g_CabinetServices->store.Save() : kStatusFail;
}

DSSoundState* ResidentLink::Sound() {
  CMod_ResourceInst* r = ResourceInst();
  return r && r->initialised ? &r->sound : nullptr;
}

void BindResidentModule() {
  EngineBindings::Current().resident = &g_link;
  EngineBindings::Current().dataFiles = &g_dataFiles;
  SystemBindings::Current().services = &g_servicesLink;
}
