#pragma once
// Every seam's binding saved when made and restored when gone, so a test binds what it needs by
// assigning it and nothing it bound outlives it.
#include "engine/core/engine_bindings.h"
#include "system/services/system_bindings.h"

class ScopedBindings {
 public:
  ScopedBindings() : engine_(EngineBindings::Current()), system_(SystemBindings::Current()) {}
  ~ScopedBindings() {
    EngineBindings::Current() = engine_;
    SystemBindings::Current() = system_;
  }
  ScopedBindings(const ScopedBindings&) = delete;
  ScopedBindings& operator=(const ScopedBindings&) = delete;

  EngineBindings& Engine() { return EngineBindings::Current(); }
  SystemBindings& System() { return SystemBindings::Current(); }

 private:
  EngineBindings engine_;
  SystemBindings system_;
};
