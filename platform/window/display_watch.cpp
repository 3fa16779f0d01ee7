#include "platform/window/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include "platform/window/window.h"

namespace plat {
namespace {

std::atomic<bool> g_displayLost{false};
Display* g_watched = nullptr;

// Xlib's own handlers end the process with exit() from inside the X call, and the static
// destructors would then run under the program's live threads. These only note the loss and
// return: Xlib then fails every later request on the connection at once, and the program ends
// on its own error path.
int OnConnectionBroken(Display*) {
  if (!g_displayLost.exchange(true)) {
    std::fprintf(stderr, "the connection to the X server is lost\n");
    std::fflush(stderr);
  }
  return 0;
}

void StayAfterBrokenConnection(Display*, void*) {}

}  // namespace

void WatchDisplayOf(void* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  if (display == g_watched) return;
  g_watched = display;
  XSetIOErrorHandler(&OnConnectionBroken);
  XSetIOErrorExitHandler(display, &StayAfterBrokenConnection, nullptr);
}

bool DisplayLost() { return g_displayLost; }

}  // namespace plat
