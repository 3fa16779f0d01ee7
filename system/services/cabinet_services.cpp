#include "system/services/cabinet_services.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/os/clock.h"
#include "system/record/sys_info.h"
#include "system/services/bookkeeping.h"
#include "system/services/coins.h"
#include "system/services/services_link.h"
#include "system/services/system_bindings.h"

CCabinetServices* g_CabinetServices = nullptr;
char g_CampaignBitmapPath[kCampaignPictures][kCampaignPathSize] = {};

namespace {
constexpr uint32_t kStartPauseMs = 100;
std::unique_ptr<CCabinetServices> g_services;

// One switch from the driver into the level word and the latches: at most one change a
// frame, so that a press and release that both came since the last frame are seen as a press,
// then a release at the frame after.
void TakeSwitch(PLX_SYSInfo& info, uint32_t bit, BoardSwitch& board, uint32_t& downField) {
  downField = board.Down();
  switch (board.Take((info.switchLevel & bit) != 0)) {
    case BoardSwitch::Change::Pressed:
      info.switchPressed |= bit;
      info.switchLevel |= bit;
      break;
    case BoardSwitch::Change::Released:
      info.switchReleased |= bit;
      info.switchLevel &= ~bit;
      break;
    case BoardSwitch::Change::None: break;
  }
}
}  // namespace

bool CCabinetServices::AttachRecord() {
  PLX_SYSInfo* info = ResidentSysInfo();
  store.Bind(info ? &info->record : nullptr, info ? sizeof info->record : 0);
  return store.Init() >= 0 && store.RecordSize() != 0;
}

void CCabinetServices::Update() {
  // Each event is taken once: the poll thread may add more while this runs.
  while (board.coinEvents.load() > 0) {
    RegisterCoin();
    board.coinEvents.fetch_sub(1);
  }
  if (PLX_SYSInfo* info = ResidentSysInfo()) {
    TakeSwitch(*info, SW_TEST, board.testSwitch, info->testDown);
    TakeSwitch(*info, SW_SERVICE, board.serviceSwitch, info->serviceDown);
    TakeSwitch(*info, SW_TOUCH, board.touchSwitch, info->touchSwitchDown);
  }
  board.UpdateOutputs();
}

bool StartCabinetServices(int32_t& code) {
  if (g_CabinetServices) return false;
  g_services.reset(new (std::nothrow) CCabinetServices);
  if (!g_services) return false;
  g_CabinetServices = g_services.get();

  if (!g_CabinetServices->AttachRecord()) {
    code = SVC_FAIL_RECORD;
    return false;
  }
  plat::Sleep(kStartPauseMs);
  if (g_CabinetServices->board.Open() < 0) {
    code = SVC_FAIL_BOARD;
    return false;
  }
  plat::Sleep(kStartPauseMs);
  if (!LoadCabinetStore()) {
    code = SVC_FAIL_LOAD;
    return false;
  }
  KuruAllLog& record = ResidentSysInfo()->record;
  // Without a list to take in, the limit stays as the record has it.
  if (SystemBindings::Current().services->ImportRentalQrList(record.qrLimit)) {
    record.qrIssued = 0;
    if (!SaveCabinetStore()) {
      code = SVC_FAIL_SAVE;
      return false;
    }
  }
  std::snprintf(g_CampaignBitmapPath[0], kCampaignPathSize, "%s", "Media\\CAMPAIGN\\campaign01.bmp");
  std::snprintf(g_CampaignBitmapPath[1], kCampaignPathSize, "%s", "Media\\CAMPAIGN\\campaign02.bmp");
  return true;
}

void ReleaseCabinetServices() {
  g_CabinetServices = nullptr;
  g_services.reset();
}
