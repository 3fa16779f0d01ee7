#include "platform/window/bitmap.h"

#include <SDL.h>

#include "platform/os/files.h"
#include "platform/window/window.h"

namespace plat {

Bitmap::~Bitmap() { SDL_FreeSurface(static_cast<SDL_Surface*>(surface_)); }

std::unique_ptr<Bitmap> Bitmap::Load(std::string_view path) {
  auto host = HostPath(path);
  if (!host) return nullptr;
  SDL_Surface* surface = SDL_LoadBMP(host->c_str());
  if (!surface) return nullptr;
  return std::unique_ptr<Bitmap>(new Bitmap(surface));
}

bool DrawBitmap(Window* wnd, const Bitmap& bitmap, int x, int y) {
  if (!IsWindow(wnd)) return false;
  auto* sdl = static_cast<SDL_Window*>(wnd->Native());
  SDL_Surface* target = SDL_GetWindowSurface(sdl);
  if (!target) return false;
  auto* source = static_cast<SDL_Surface*>(bitmap.surface_);
  SDL_Rect at{x, y, source->w, source->h};
  // A plain copy: the picture's pixels replace the window's (no blending, no colour key).
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(source, nullptr, target, &at) != 0) return false;
  return SDL_UpdateWindowSurface(sdl) == 0;
}

}  // namespace plat
