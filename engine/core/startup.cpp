#include "engine/core/startup.h"

#include <cstdlib>
#include <new>

#include "engine/core/allocator.h"
#include "platform/os/system_info.h"

int32_t g_SystemState = 0;
void* g_MemoryReserve = nullptr;
_CMEMERR* g_OutOfMemoryHandler = nullptr;
DSTimerPeriod g_TimerPeriod;

namespace {
uint16_t g_OsKind = 0;

// operator new calls its handler until the allocation succeeds, so a handler that has nothing
// more to give ends the attempt the ordinary way.
void NewHandler() {
  if (HandleNewFailure(0) == 0) throw std::bad_alloc();
}
}  // namespace

void SystemStartup() {
  if (g_SystemState != 0) return;
  g_SystemState = 1;
  std::atexit(SystemShutdown);
  if (!g_SystemAllocator) {
    g_SystemAllocator = new G_SYSTEM_ALLOCATOR();
    if (!g_SystemAllocator) std::exit(-1);
  }
  InstallNewHandler();
  DSOsInfo info;
  GetOsInfo(&info);
  g_OsKind = info.kind;
  InitTimerResolution();
}

void InstallNewHandler() {
  g_OutOfMemoryHandler = nullptr;
  g_MemoryReserve = std::malloc(kMemoryReserveSize);
  // The run-time's malloc cannot be made to call the handler here; the engine's allocators
  // and operator new do.
  std::set_new_handler(NewHandler);
}

int HandleNewFailure(size_t size) {
  if (g_MemoryReserve) {
    std::free(g_MemoryReserve);
    g_MemoryReserve = nullptr;
  }
  if (g_OutOfMemoryHandler) {
    g_OutOfMemoryHandler->OnOutOfMemory(size);
    throw _CMEMERR();
  }
  return 0;
}

void EndTimerPeriod() {
  // The host clock is already precise to the millisecond: there is no period to end.
  if (g_TimerPeriod.state == 0) return;
  g_TimerPeriod.state = 0;
}

void SystemShutdown() {
  if (g_SystemState != 1) return;
  g_SystemState = 2;
  EndTimerPeriod();
  delete g_SystemAllocator;
  g_SystemAllocator = nullptr;
  std::free(g_MemoryReserve);
  g_MemoryReserve = nullptr;
  g_OutOfMemoryHandler = nullptr;
  std::set_new_handler(nullptr);
}

void GetOsInfo(DSOsInfo* info) {
  *info = DSOsInfo{};
  info->extended = 1;
  info->kind = static_cast<uint8_t>(plat::GetOsKind());
}

void InitTimerResolution() {
  g_TimerPeriod.state = 1;
  g_TimerPeriod.period = 0;
  // The NT family raises the resolution to the smallest period; this host's clock already
  // counts single milliseconds, so the period is 1 and nothing needs to be asked for.
  if (g_OsKind >= 1) g_TimerPeriod.period = 1;
}

void GetMemoryStatus(DSMemoryStatus* status) {
  const plat::MemoryStatus m = plat::GetMemoryStatus();
  status->loadPercent = m.loadPercent;
  status->totalPhysical = m.totalPhysical;
  status->availPhysical = m.availPhysical;
  status->totalPageFile = m.totalPageFile;
  status->availPageFile = m.availPageFile;
  status->totalVirtual = m.totalVirtual;
  status->availVirtual = m.availVirtual;
}
