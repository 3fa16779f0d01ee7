#include "platform/os/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {
namespace {
std::atomic<bool> g_graphical{true};

bool HaveDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* drv = SDL_GetCurrentVideoDriver();
    return drv && std::string(drv) != "offscreen" && std::string(drv) != "dummy";
  }
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}
}  // namespace

void SetMessageBoxGraphical(bool enabled) { g_graphical = enabled; }

void ShowMessageBox(std::string_view caption, std::string_view text, MessageKind kind) {
  std::string cap(caption), msg(text);
  std::fprintf(stderr, "%s: %s\n", cap.c_str(), msg.c_str());
  std::fflush(stderr);
  if (!g_graphical || !HaveDisplay()) return;
  Uint32 flags = kind == MessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
  // SDL centres the box on the screen when it has no parent window.
  if (SDL_ShowSimpleMessageBox(flags, cap.c_str(), msg.c_str(), nullptr) == 0) return;
  // No box could be opened (an X server without core fonts, for one): the operator reading the
  // log must not wait for a box that never came.
  std::fprintf(stderr, "%s: no message box could be shown (%s)\n", cap.c_str(), SDL_GetError());
  std::fflush(stderr);
}

}  // namespace plat
