#include "platform/gfx/canvas2d.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/gfx/font_file.h"
#include "platform/window/window.h"

namespace plat {
namespace {

// The canvas's face: a Latin bold sans (the fatal screen's error number).
constexpr FontQuery kCanvasFace{"DejaVu Sans", 700, nullptr, true};

SDL_Window* Sdl(Window* wnd) { return static_cast<SDL_Window*>(wnd->Native()); }

uint32_t Blend(uint32_t dst, uint32_t src, uint32_t alpha) {
  auto channel = [&](int shift) {
    const uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    return ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

std::unique_ptr<CanvasFont> CanvasFont::Open(int pixelHeight) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const std::optional<FontFile> file = FindFontFile(kCanvasFace);
  if (!file) return nullptr;
  TTF_Font* font = TTF_OpenFontIndex(file->path.c_str(), pixelHeight, file->index);
  if (!font) return nullptr;
  std::unique_ptr<CanvasFont> result(new CanvasFont());
  result->font_ = font;
  return result;
}

CanvasFont::~CanvasFont() {
  if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

CanvasFont::Coverage CanvasFont::Render(std::string_view utf8) const {
  Coverage out;
  if (utf8.empty()) return out;
  const std::string text(utf8);
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font_), text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return out;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return out;
  out.width = argb->w;
  out.height = argb->h;
  out.alpha.resize(static_cast<size_t>(out.width) * out.height);
  SDL_LockSurface(argb);
  for (int y = 0; y < out.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < out.width; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = row[x] >> 24;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return out;
}

Canvas2D::Canvas2D(int width, int height, uint32_t argb)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, argb) {}

uint32_t Canvas2D::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas2D::FillRect(int left, int top, int right, int bottom, uint32_t argb) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y)
    std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_ + left, right - left, argb);
}

void Canvas2D::Blit(const Picture& pic, int x, int y, int w, int h) {
  w = std::min<int>(w, static_cast<int>(pic.width));
  h = std::min<int>(h, static_cast<int>(pic.height));
  for (int sy = 0; sy < h; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < w; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      pixels_[static_cast<size_t>(dy) * width_ + dx] = pic.At(sx, sy) | 0xFF000000u;
    }
  }
}

void Canvas2D::DrawTextCentred(const CanvasFont& font, std::string_view utf8, int left, int top,
                               int right, uint32_t argb) {
  const CanvasFont::Coverage text = font.Render(utf8);
  const int x0 = left + (right - left - text.width) / 2;
  for (int ty = 0; ty < text.height; ++ty) {
    const int dy = top + ty;
    if (dy < 0 || dy >= height_) continue;
    for (int tx = 0; tx < text.width; ++tx) {
      const int dx = x0 + tx;
      const uint32_t a = text.alpha[static_cast<size_t>(ty) * text.width + tx];
      if (dx < 0 || dx >= width_ || a == 0) continue;
      uint32_t& p = pixels_[static_cast<size_t>(dy) * width_ + dx];
      p = Blend(p, argb, a);
    }
  }
}

bool Canvas2D::Present(Window* wnd) const {
  if (!IsWindow(wnd) || width_ == 0 || height_ == 0) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl(wnd));
  if (!surface) return false;
  const int w = std::min(width_, surface->w), h = std::min(height_, surface->h);
  if (SDL_LockSurface(surface) != 0) return false;
  const int rc = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), width_ * 4,
                                   surface->format->format, surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
  return rc == 0 && SDL_UpdateWindowSurface(Sdl(wnd)) == 0;
}

void EnterFullScreenMode(Window* wnd, int width, int height) {
  if (!IsWindow(wnd) || WindowedOverride()) return;
  SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, width, height, 0, nullptr};
  if (SDL_SetWindowDisplayMode(Sdl(wnd), &mode) == 0) SDL_SetWindowFullscreen(Sdl(wnd), SDL_WINDOW_FULLSCREEN);
}

void LeaveFullScreenMode(Window* wnd) {
  if (IsWindow(wnd) && (SDL_GetWindowFlags(Sdl(wnd)) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(Sdl(wnd), 0);
}

}  // namespace plat
