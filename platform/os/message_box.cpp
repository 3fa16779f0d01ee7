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

// One line of stderr, led by the caption when there is one (the game's boxes have none).
void PrintLine(const std::string& caption, const std::string& text) {
  if (caption.empty()) {
    std::fprintf(stderr, "%s\n", text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  std::fflush(stderr);
}
}  // namespace

void SetMessageBoxGraphical(bool enabled) { g_graphical = enabled; }

void ShowMessageBox(std::string_view caption, std::string_view text, MessageKind kind) {
  const std::string cap(caption), msg(text);
  PrintLine(cap, msg);
  if (!g_graphical || !HaveDisplay()) return;
  Uint32 flags = kind == MessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
  // SDL centres the box on the screen when it has no parent window.
  if (SDL_ShowSimpleMessageBox(flags, cap.c_str(), msg.c_str(), nullptr) == 0) return;
  // The operator reading the log must not wait for a box that never came. SDL's error names only
  // its last try (zenity), so the line says what both tries need; the usual missing piece is the
  // fonts (a bare Xvfb has none SDL can use), but a display that has gone fails the same way.
  PrintLine(cap, "no message box could be shown (SDL draws its box with the X server's core fonts, or "
                 "else with the zenity program, which the set-up does not install)");
}

}  // namespace plat
