#pragma once
// The module controller: creates modules by identifier, switches between them at a frame
// boundary and runs the resident and the current module each frame.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/module/module.h"

class CControlModule {
 public:
  CControlModule() = default;
  CControlModule(const CControlModule&) = delete;
  CControlModule& operator=(const CControlModule&) = delete;
  virtual ~CControlModule();
  virtual std::unique_ptr<CMyModuleBase> CreateModule(int32_t id, int32_t arg);

  uint32_t hold = 0;     // while non-zero the current module's Update is skipped
  int32_t currentId = 0;
  int32_t nextId = 0;    // the pending id, or the current one when nothing is pending
  std::unique_ptr<CMyModuleBase> current;
  std::unique_ptr<CMyModuleBase> pending;  // null: no request
  CMyModuleBase* resident = nullptr;       // not owned

  bool HasPending() const { return pending != nullptr; }
};

// The program's module factory (EngineBindings::modules).
class IModuleFactory {
 public:
  virtual ~IModuleFactory() = default;
  // The module for an id, constructed with g_App as owner, or null for an id without a module.
  virtual std::unique_ptr<CMyModuleBase> CreateModule(int32_t id) = 0;
};

// Until the program binds its factory, no module is made.
class NoModuleFactory : public IModuleFactory {
 public:
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t) override { return nullptr; }
};

class CMyControlModule : public CControlModule {
 public:
  // The factory's module with its id stored.
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t id, int32_t arg) override;
};

// The ids of a play in order.
inline constexpr std::array<int32_t, 8> MODULE_FLOW = {1, 2, 3, 4, 5, 6, 7, 8};

bool RequestModule(CControlModule* control, int32_t id);
void UpdateModules(CControlModule* control);
void DrawModules(CControlModule* control, CD3D* d3d);
bool ResetModules(CControlModule* control);

// The flow's successor of id (1 after 8 or any id outside the first seven) and predecessor
// (8 before 1 or any id outside the last seven).
int32_t FlowNext(int32_t id);
int32_t FlowPrev(int32_t id);

// For modules: reach the controller through the owner; false without one.
bool ChangeModule(CModule* module, int32_t id);
bool NextModule(CModule* module);
bool PrevModule(CModule* module);
