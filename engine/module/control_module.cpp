#include "engine/module/control_module.h"

#include "engine/app/app.h"
#include "engine/core/engine_bindings.h"

CControlModule::~CControlModule() {
  pending.reset();
  if (current) {
    current->Release();
    current.reset();
  }
}

std::unique_ptr<CMyModuleBase> CControlModule::CreateModule(int32_t, int32_t) { return nullptr; }

std::unique_ptr<CMyModuleBase> CMyControlModule::CreateModule(int32_t id, int32_t) {
  std::unique_ptr<CMyModuleBase> module = EngineBindings::Current().modules->CreateModule(id);
  if (module) module->id = id;
  return module;
}

bool RequestModule(CControlModule* control, int32_t id) {
  if (control->pending) {
    control->pending.reset();
    control->nextId = control->currentId;
  }
  // Asking for the running module only cancels what was pending.
  if (id == control->currentId) return true;
  control->pending = control->CreateModule(id, 0);
  if (!control->pending) return false;
  control->nextId = id;
  return true;
}

void UpdateModules(CControlModule* control) {
  if (control->pending) {
    if (control->current) control->current->Release();
    control->current.reset();
    control->currentId = control->nextId;
    control->current = std::move(control->pending);
    control->current->Init();
    control->hold = 0;
  }
  if (control->resident && control->resident->Update() != 0) return;
  if (control->hold == 0 && control->current) control->current->Update();
}

void DrawModules(CControlModule* control, CD3D* d3d) {
  CMyModuleBase* resident = control->resident;
  CMyModuleBase* current = control->current.get();
  if (resident) resident->DrawPre(d3d);
  if (current) {
    current->DrawPre(d3d);
    current->Draw(d3d);
    current->DrawPost(d3d);
  }
  if (resident) {
    resident->Draw(d3d);
    resident->DrawPost(d3d);
  }
}

bool ResetModules(CControlModule* control) {
  bool ok = true;
  if (control->resident) ok = control->resident->OnResetDevice();
  if (control->current) ok = control->current->OnResetDevice() && ok;
  return ok;
}

int32_t FlowNext(int32_t id) {
  for (size_t i = 0; i + 1 < MODULE_FLOW.size(); ++i)
    if (MODULE_FLOW[i] == id) return MODULE_FLOW[i + 1];
  return MODULE_FLOW.front();
}

int32_t FlowPrev(int32_t id) {
  for (size_t i = 1; i < MODULE_FLOW.size(); ++i)
    if (MODULE_FLOW[i] == id) return MODULE_FLOW[i - 1];
  return MODULE_FLOW.back();
}

namespace {
CControlModule* ControllerOf(CModule* module) {
  return module && module->owner ? module->owner->control.get() : nullptr;
}
int32_t SteppingId(const CControlModule* control) {
  return control->HasPending() ? control->nextId : control->currentId;
}
}  // namespace

bool ChangeModule(CModule* module, int32_t id) {
  CControlModule* control = ControllerOf(module);
  if (!control) return false;
  RequestModule(control, id);
  return true;
}

bool NextModule(CModule* module) {
  CControlModule* control = ControllerOf(module);
  if (!control) return false;
  RequestModule(control, FlowNext(SteppingId(control)));
  return true;
}

bool PrevModule(CModule* module) {
  CControlModule* control = ControllerOf(module);
  if (!control) return false;
  RequestModule(control, FlowPrev(SteppingId(control)));
  return true;
}
