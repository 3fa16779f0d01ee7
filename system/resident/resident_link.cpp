#include "system/resident/resident_link.h"

#include "engine/geometry/touch_mapping.h"
#include "system/record/app_link.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"
#include "system/store/status.h"

DSFILE_DATA* ResidentDataFiles::Open(const char* path) {
  const CMod_ResourceInst* r = ResourceInst();
  if (r && r->servesDataFiles) return OpenPakData(&r->dataPak, path);
  return LoadFileData(path);
}

bool ResidentServicesLink::ImportRentalQrList(uint32_t& count) {
  if (!g_CabinetServices) {
    count = 0;
    return false;
  }
  RentalQrcode& qr = g_CabinetServices->qr;
  qr.SetPictureCheck(
      [](const std::vector<uint8_t>& bytes) { return PictureLoadsAsTexture(bytes.data(), bytes.size()); });
  return qr.ImportFromDrives(count);
}

void ResidentServicesLink::ShowCoinBlock(bool blocked) { ShowCoinButtonBlocked(blocked); }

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
