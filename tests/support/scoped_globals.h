#pragma once
// Guards for the process-wide state a test changes, beside ScopedBindings: each sets its state
// when made and puts it back when gone, so no test resets a global by hand.
#include <cstdint>

#include "engine/app/feature_mask.h"
#include "engine/core/allocator.h"
#include "platform/os/clock.h"
#include "system/record/app_link.h"

// The manual clock from `start` while the guard lives; the real clock after.
class ScopedTestClock {
 public:
  explicit ScopedTestClock(uint32_t start = 0) { plat::testclock::Install(start); }
  ~ScopedTestClock() { plat::testclock::Uninstall(); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};

// The application's fields the system layer reads (error code, module, frames, feature mask) at
// their start values, with the given mask, while the guard lives; at their start values after.
class ScopedAppLink {
 public:
  explicit ScopedAppLink(uint32_t featureMask = kStartFeatureMask) { applink_for_tests::Reset(featureMask); }
  ~ScopedAppLink() { applink_for_tests::Reset(); }
  ScopedAppLink(const ScopedAppLink&) = delete;
  ScopedAppLink& operator=(const ScopedAppLink&) = delete;
};

// A global given a value while the guard lives, and its own value back after.
template <class T>
class ScopedGlobal {
 public:
  ScopedGlobal(T& global, T value) : global_(global), saved_(global) { global_ = value; }
  ~ScopedGlobal() { global_ = saved_; }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

 private:
  T& global_;
  T saved_;
};

// The system allocator (that decoded files and waves come from) while the guard lives: the one
// in place, or one of its own, gone with the guard.
class ScopedSystemAllocator {
 public:
  ScopedSystemAllocator() {
    if (!g_SystemAllocator) g_SystemAllocator = own_ = new G_SYSTEM_ALLOCATOR;
  }
  ~ScopedSystemAllocator() {
    if (own_) g_SystemAllocator = nullptr;
    delete own_;
  }
  ScopedSystemAllocator(const ScopedSystemAllocator&) = delete;
  ScopedSystemAllocator& operator=(const ScopedSystemAllocator&) = delete;

 private:
  G_SYSTEM_ALLOCATOR* own_ = nullptr;
};
