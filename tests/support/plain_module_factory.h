#pragma once
// A module factory that makes a bare module for every id: for tests that look only at what was
// requested.
#include <memory>

#include "engine/app/app.h"
#include "engine/module/control_module.h"
#include "engine/module/module.h"

class PlainModuleFactory : public IModuleFactory {
 public:
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t) override { return std::make_unique<CMyModuleBase>(&g_App, 0); }
};
