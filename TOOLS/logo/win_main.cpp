#include "TOOLS/logo/win_main.h"

#include "platform/os/message_box.h"
#include "platform/os/process.h"
#include "platform/window/bitmap.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"

int32_t g_countdown = kCountdownTicks;
bool g_launch = false;
bool g_launched = false;

namespace {

constexpr char kClassName[] = "HXLIB";
constexpr char kBootErrorCaption[] = "boot error";

CWinMain* OwnerOf(plat::Window* wnd) { return static_cast<CWinMain*>(wnd->UserData()); }

// The picture lies beside the program file.
std::string PicturePath(const std::string& programFile) {
  const size_t slash = programFile.find_last_of("\\/");
  return (slash == std::string::npos ? std::string(".") : programFile.substr(0, slash)) + "\\logo.bmp";
}

}  // namespace

CWinMain::~CWinMain() {
  if (plat::IsWindow(window)) {
    // Detached first, so that its WM_DESTROY asks for no second quit.
    window->SetUserData(nullptr);
    plat::DestroyWindow(window);
  }
}

bool CWinMain::Create(const std::string& instanceArg, const std::string& prevInstanceArg,
                      const std::string& cmdLineArg, int showCmdArg) {
  g_countdown = kCountdownTicks;
  g_launch = false;
  g_launched = false;

  programFile = "brgame";
  folders = {"d:\\BRGAME", "e:\\BRGAME", "f:\\BRGAME", "g:\\BRGAME"};
  instance = instanceArg;
  prevInstance = prevInstanceArg;
  cmdLine = cmdLineArg;
  showCmd = showCmdArg;

  plat::RegisterClass(plat::WindowClass{kClassName, &WndProc});
  window = plat::Window::CreateAt(kClassName, plat::WindowStyle::Popup, 0, 0, kLogoWidth, kLogoHeight, this);
  if (!window) return false;
  if (showCmd != kShowHide) window->Show();
  plat::SendMessage(window, plat::WM_PAINT, 0, 0);
  return true;
}

void CWinMain::OnActivate(plat::WPARAM wParam) {
  active = (wParam == plat::WA_ACTIVE || wParam == plat::WA_CLICKACTIVE) ? 1 : 0;
  cursorShown = active ? 0 : 1;
}

void CWinMain::StartGame() {
  int error = 0;
  for (const std::string& folder : folders) {
    error = starter_.Start(folder, programFile);
    if (error == 0) {
      starter_.WaitForEnd();
      return;
    }
  }
  plat::ShowMessageBox(kBootErrorCaption, programFile + ":" + plat::ErrorText(error),
                       plat::MessageKind::Information);
}

int CWinMain::Run() {
  ready = 1;
  plat::Msg msg;
  plat::GetMessage(&msg);
  bool taken = true;
  // Without its display the launcher can show nothing and take no key: it ends.
  while (msg.message != plat::WM_QUIT && !plat::DisplayLost()) {
    if (taken) {
      plat::DispatchMessage(msg);
    } else if (g_launch && !g_launched) {
      // The window is active and has nothing else to do: the one start of the run.
      g_launched = true;
      StartGame();
    } else {
      // Nothing to do before the next message or tick.
      plat::WaitMessage();
    }
    // While inactive the loop sleeps on the queue, so no start happens then.
    if (active) {
      taken = plat::PeekMessage(&msg, true);
    } else {
      plat::GetMessage(&msg);
      taken = true;
    }
  }
  return 0;
}

void TimerProc(plat::Window*, uint32_t, uintptr_t, uint32_t) {
  if (--g_countdown == 0) {
    g_launch = true;
    g_countdown = kCountdownAfter;
  }
}

void OnPaint(plat::Window* wnd) {
  const CWinMain* self = OwnerOf(wnd);
  if (!self) return;
  if (auto picture = plat::Bitmap::Load(PicturePath(self->instance))) plat::DrawBitmap(wnd, *picture, 0, 0);
}

plat::LRESULT WndProc(plat::Window* wnd, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::WM_CREATE) {
    wnd->SetUserData(reinterpret_cast<CWinMain*>(lParam));
    plat::SetTimer(wnd, 0, kTimerMs, &TimerProc);
    return plat::DefWindowProc(wnd, message, wParam, lParam);
  }
  CWinMain* self = OwnerOf(wnd);
  if (!self) return plat::DefWindowProc(wnd, message, wParam, lParam);
  switch (message) {
    case plat::WM_SIZE:
      self->active = (wParam == plat::SIZE_MINIMIZED || wParam == plat::SIZE_MAXHIDE) ? 0 : 1;
      break;
    case plat::WM_ACTIVATE:
      self->OnActivate(wParam);
      return 0;
    case plat::WM_PAINT:
      OnPaint(wnd);
      break;
    case plat::WM_CLOSE:
      plat::PostQuitMessage(0);
      break;
    case plat::WM_SETCURSOR:
      plat::SetCursor(self->cursorShown != 0);
      return 1;
    case plat::WM_KEYDOWN:
      if (wParam != plat::VK_ESCAPE) break;
      self->cursorShown = 1;
      plat::PostQuitMessage(0);
      return 0;
    case plat::WM_DESTROY:
      plat::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(wnd, message, wParam, lParam);
}

int WinMain(const std::string& instance, const std::string& prevInstance, const std::string& cmdLine, int showCmd) {
  ProcessGameStarter starter;
  CWinMain launcher(starter);
  if (!launcher.Create(instance, prevInstance, cmdLine, showCmd)) return 0;
  return launcher.Run();
}
