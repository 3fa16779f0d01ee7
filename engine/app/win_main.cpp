#include "engine/app/win_main.h"

#include <new>

#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/my_new_err.h"
#include "engine/app/screen.h"
#include "engine/fatal/message_box.h"
#include "platform/os/clock.h"
#include "platform/window/window.h"

namespace {

constexpr const char kClassName[] = "Kurumaru";

// Registers the class and makes the window: a popup in full-screen mode, else a captioned one.
plat::Window* CreateMainWindow() {
  plat::RegisterClass(plat::WindowClass{kClassName, &MainWndProc});
  const auto style = g_App.screenMode == 1 ? plat::WindowStyle::Popup : plat::WindowStyle::Captioned;
  return plat::Window::Create(kClassName, kClassName, style, kScreenWidth, kScreenHeight);
}

// One pass per message or idle frame until WM_QUIT or a stored error; the last wParam. An
// idle frame is drawn when a step ran since the last drawn one, and followed by the wait for
// the next present time.
plat::WPARAM RunMainLoop() {
  plat::WPARAM last = 0;
  FramePacer pacer;
  for (;;) {
    plat::Msg msg;
    if (plat::PeekMessage(&msg, true)) {
      if (msg.message == plat::WM_QUIT) return msg.wParam;
      last = msg.wParam;
      if (g_App.PreTranslateMessage(&msg) == 0) plat::DispatchMessage(msg);
    } else {
      g_App.Update();
      if (pacer.ShouldDraw(g_ScreenSteps)) g_App.Render();
      pacer.WaitForNextPresent();
    }
    // A screen that went away does not come back: the run ends as when there was none at start.
    if (plat::DisplayLost()) g_App.SetError(ERR_SCREEN_INIT);
    if (g_App.IsError()) return last;
  }
}

}  // namespace

plat::LRESULT MainWndProc(plat::Window* wnd, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (g_App.window && g_App.window == wnd) return g_App.MsgProc(wnd, message, wParam, lParam);
  return plat::DefWindowProc(wnd, message, wParam, lParam);
}

int PumpMessages() {
  plat::Msg msg;
  if (!plat::PeekMessage(&msg, false)) return 1;
  for (;;) {
    if (msg.message == plat::WM_QUIT) return 2;
    plat::PeekMessage(&msg, true);
    if (g_App.PreTranslateMessage(&msg) == 0) plat::DispatchMessage(msg);
    if (!plat::PeekMessage(&msg, false)) return 1;
  }
}

void ShowErrorMessageBox(int32_t code, const char* sjisText) {
  ShowMessageBoxFormat(MB_ICONEXCLAMATION, "Error running = No:( %04d )         \n\n%s", code, sjisText);
}

void RunShutdownPath() {
  if (g_App.IsError() && ResidentRunning()) {
    IResidentLink* link = EngineBindings::Current().resident;
    link->PushErrorHistory(g_App.errorCode);
    if (link->SaveBookkeeping() < 0) g_App.SetError(ERR_SETTINGS_WRITE);
  }
  // Without a display the error screen cannot be seen; the message box falls back to stderr.
  if (g_App.window && plat::IsWindow(g_App.window) && !plat::DisplayLost()) {
    plat::Window* window = g_App.window;
    // The window leaves the application so that Release keeps it for the error screen.
    g_App.window = nullptr;
    g_App.Release();
    if (g_App.IsError()) EngineBindings::Current().fatalScreen->Run(window, g_App.errorCode);
    plat::DestroyWindow(window);
  }
  g_App.Release();
  if (g_App.IsError()) {
    if (const char* text = g_App.GetErrorText()) ShowErrorMessageBox(g_App.errorCode, text);
  }
}

int WinMain(void* instance) {
  g_App.SetScreenMode(1);
  g_App.cursorVisible = 0;
  g_FeatureMask = kStartFeatureMask;
  EngineBindings::Current().fatalScreen->Prepare(g_App.screenMode == 1);

  plat::WPARAM last = 0;
  MyNewErr outOfMemory;
  if (g_App.InitInstance(instance)) {
    plat::Window* window = CreateMainWindow();
    g_OutOfMemoryHandler = &outOfMemory;
    try {
      if (window) window->Show();
      if (g_App.Init(window)) last = RunMainLoop();
    } catch (const _CMEMERR&) {
      // The callback has stored error 5 already.
    } catch (const std::bad_alloc&) {
      g_App.SetError(ERR_OUT_OF_MEMORY);
    } catch (...) {
      g_App.SetError(ERR_EXCEPTION);
    }
  }
  RunShutdownPath();
  // The callback lives on this stack: it must not outlive the call.
  if (g_OutOfMemoryHandler == &outOfMemory) g_OutOfMemoryHandler = nullptr;
  // The run ends with the code that ended it.
  return g_App.IsError() ? g_App.errorCode : static_cast<int>(last);
}
