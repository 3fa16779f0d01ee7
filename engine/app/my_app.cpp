#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/device/d3d.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/sound/sound_manager.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/window.h"

CMyModuleBase* ResidentModule() { return g_App.resident.get(); }

bool ResidentRunning() { return ResidentModule() != nullptr; }

namespace {
void CreateResidentModule(CMyApp* app) {
  if (app->resident) return;
  app->resident = EngineBindings::Current().resident->CreateResidentModule(app);
  // Its failures are stored as error codes; the result is not used.
  if (app->resident) app->resident->Init();
}
}  // namespace

CMyApp::~CMyApp() { CMyApp::Release(); }

bool CMyApp::Init(plat::Window* wnd) {
  if (!CD3DApp::Init(wnd)) return false;
  g_InputManager.Init(wnd);
  // Without a sound manager the game runs silent; that is not an error that stops it.
  if (!g_SoundManager) CreateSoundManager(wnd);
  const plat::Rect work = plat::GetWorkArea();
  plat::ClipCursor(&work);
  CreateResidentModule(this);
  if (IsError()) return false;
  if (!control) control = std::make_unique<CMyControlModule>();
  control->resident = resident.get();
  RequestModule(control.get(), MOD_TITLE);
  return !IsError();
}

void CMyApp::Release() {
  control.reset();
  if (resident) {
    resident->Release();
    resident.reset();
  }
  plat::ClipCursor(nullptr);
  if (g_SoundManager) DestroySoundManager();
  DeleteDevice();
  DestroyOwnWindow();
  instance = nullptr;
}

LRESULT CMyApp::MsgProc(plat::Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  OnInputMessage(wnd, message, wParam, lParam);
  return CD3DApp::MsgProc(wnd, message, wParam, lParam);
}

void CMyApp::StepFlowFromKey() {
  const int32_t from = control->HasPending() ? control->nextId : control->currentId;
  RequestModule(control.get(), FlowNext(from));
}

void CMyApp::Update() {
  g_InputManager.Update();
  if (g_SoundManager) g_SoundManager->Update();
  if (g_Keyboard) {
    if (IsKeyPressed(plat::VK_ESCAPE)) {
      Quit();
      return;
    }
    if (IsKeyPressed(plat::VK_TAB) && control) StepFlowFromKey();
  }
  if (control) UpdateModules(control.get());
}

bool CMyApp::BeginFrame() {
  if (!d3d) return false;
  d3d->SetDefaultStates();
  if (d3d->device && !d3d->lost && d3d->device->HasDepthStencil())
    d3d->device->Clear(0, nullptr, plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  if (d3d->BeginFrame()) return true;
  if (d3d->resetNeeded) RestoreDevice();
  return false;
}

bool CMyApp::EndFrame() { return d3d ? d3d->EndFrame() : false; }

bool CMyApp::Render() {
  if (!BeginFrame()) return false;
  if (control) DrawModules(control.get(), d3d);
  return EndFrame();
}

void CMyApp::RestoreDevice() {
  if (!d3d || !d3d->device) return;
  if (d3d->resetNeeded && !d3d->released) {
    d3d->OnLostDevice();
    if (control) {
      if (control->resident) control->resident->OnLostDevice();
      if (control->current) control->current->OnLostDevice();
    }
  }
  if (d3d->ResetDevice() && control) ResetModules(control.get());
}
