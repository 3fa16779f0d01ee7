#pragma once
// The process-wide start-up that runs before the program's other globals are built: the global
// allocator, the out-of-memory reserve and handler, the OS kind and the timer resolution. Its
// shut-down runs after every other static destructor.
#include <cstddef>
#include <cstdint>

// 0 not started, 1 running, 2 shut down.
extern int32_t g_SystemState;
// 4,096 bytes kept back from the run-time heap, given back when memory runs out.
extern void* g_MemoryReserve;
inline constexpr size_t kMemoryReserveSize = 4096;

// The out-of-memory callback, and the exception thrown when memory runs out.
class _CMEMERR {
 public:
  virtual ~_CMEMERR() = default;
  virtual void OnOutOfMemory(size_t size) { (void)size; }
};
extern _CMEMERR* g_OutOfMemoryHandler;

struct DSTimerPeriod {
  uint16_t state = 0;   // non-zero: set up, to be undone at exit
  uint16_t period = 0;  // ms passed to the timer (0 = none)
};
extern DSTimerPeriod g_TimerPeriod;

// Idempotent; every unit with globals calls it before building them. Not run again after
// SystemShutdown.
void SystemStartup();
// Registered with atexit by SystemStartup, so it runs after the other static destructors.
void SystemShutdown();

void InstallNewHandler();
// The new handler: gives the reserve back, then, with a callback registered, tells it and
// throws _CMEMERR; without one returns 0 so the allocation fails the ordinary way.
int HandleNewFailure(size_t size);
// The second registration of the timer-period release (a later unit's).
void EndTimerPeriod();

struct DSOsInfo {
  uint8_t extended = 0;
  uint8_t kind = 0;  // 0 95/98/Me, 1 NT 3.5/4.0, 2 2000, 3 XP, 4 Vista or later
  uint16_t major = 0, minor = 0, build = 0;
};
void GetOsInfo(DSOsInfo* info);
void InitTimerResolution();

struct DSMemoryStatus {
  float loadPercent = 0;
  double totalPhysical = 0, availPhysical = 0;
  double totalPageFile = 0, availPageFile = 0;
  double totalVirtual = 0, availVirtual = 0;
};
void GetMemoryStatus(DSMemoryStatus* status);
