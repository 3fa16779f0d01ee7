#include "system/services/coins.h"

#include "engine/app/app.h"
#include "system/record/app_link.h"
#include "system/record/sys_info.h"
#include "system/services/cabinet_services.h"
#include "system/services/services_link.h"
#include "system/services/system_bindings.h"

namespace {
void RequestCoinBlock(PLX_SYSInfo& info, bool blocked) {
  info.coinsBlocked = blocked ? 1 : 0;
  if (CCabinetServices* s = g_CabinetServices) {
    s->coinBlockMirror = info.coinsBlocked;
    s->board.coinBlockValue = info.coinsBlocked;
    s->board.coinBlockRequest = 1;
  } else {
    ReportAppError(ERR_COIN_SHOOTER);
  }
  SystemBindings::Current().services->ShowCoinBlock(blocked);
}

void RequestScent(uint8_t value) {
  if (CCabinetServices* s = g_CabinetServices) {
    s->board.scentValue = value;
    s->board.scentRequest = 1;
  } else {
    ReportAppError(ERR_SCENT_SOLENOID);
  }
}
}  // namespace

uint32_t RegisterCoin() {
  PLX_SYSInfo* info = ResidentSysInfo();
  if (!info) return 0;
  if (info->coinsBlocked && !(AppFeatureMask() & FEATURE_COIN_WHEN_BLOCKED))
    ReportAppError(ERR_COIN_SHOOTER);
  if (IsIoTestActive()) {
    info->coinShooterDigit = (info->coinShooterDigit + 1) % 10;
    return info->record.now;
  }
  RequestCoinBlock(*info, true);
  info->record.total += 1;
  info->record.now += 1;
  return info->record.now;
}

void SetCoinBlock(bool blocked, bool force) {
  PLX_SYSInfo* info = ResidentSysInfo();
  if (!info) return;
  if (!force && (info->coinsBlocked != 0) == blocked) return;
  RequestCoinBlock(*info, blocked);
}

void OpenScentSolenoid(uint32_t ms) {
  PLX_SYSInfo* info = ResidentSysInfo();
  if (!info || info->scentOpen) return;
  info->scentOpen = 1;
  RequestScent(0);
  info->scentTimer.Start(ms ? ms : kScentDefaultMs);
}

void CloseScentSolenoid(bool force) {
  PLX_SYSInfo* info = ResidentSysInfo();
  if (!info || (!info->scentOpen && !force)) return;
  info->scentOpen = 0;
  RequestScent(1);
  info->scentTimer.duration = 0;
}

void UpdateScentSolenoid() {
  PLX_SYSInfo* info = ResidentSysInfo();
  if (!info || !info->scentTimer.IsRunning()) return;
  info->scentTimer.GetElapsed();  // stops the timer once it has run its time
  if (info->scentTimer.IsRunning()) return;
  info->scentOpen = 0;
  RequestScent(1);
}
