#pragma once
// Every seam's binding saved when made and restored when gone, so a test binds what it needs by
// assigning it through Engine() or System() and nothing it bound outlives it.
#include <functional>
#include <utility>

#include "engine/core/engine_bindings.h"
#include "system/services/system_bindings.h"

class ScopedBindings {
 public:
  ScopedBindings() : engine_(EngineBindings::Current()) {}
  ~ScopedBindings() {
    EngineBindings::Current() = engine_;
    if (restoreSystem_) restoreSystem_();
  }
  ScopedBindings(const ScopedBindings&) = delete;
  ScopedBindings& operator=(const ScopedBindings&) = delete;

  EngineBindings& Engine() { return EngineBindings::Current(); }
  // The system layer's bindings are saved when a test first reaches them, so that a test of the
  // engine alone does not need the system layer linked in.
  SystemBindings& System() {
    if (!restoreSystem_)
      restoreSystem_ = [saved = SystemBindings::Current()] { SystemBindings::Current() = saved; };
    return SystemBindings::Current();
  }

 private:
  EngineBindings engine_;
  std::function<void()> restoreSystem_;
};
