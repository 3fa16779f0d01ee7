// A picture copied into a window made without a GL device, on SDL's offscreen video driver:
// the window that shows it is the one that was made, never remade under a new native window.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/window/bitmap.h"
#include "platform/window/window.h"

namespace {

plat::LRESULT Proc(plat::Window* wnd, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  return plat::DefWindowProc(wnd, message, w, l);
}

TEST(WindowSurface, DrawingAPictureKeepsTheWindowAsItWasMade) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  plat::RegisterClass({"SurfaceTest", &Proc});
  plat::Window* wnd = plat::Window::CreateAt("SurfaceTest", plat::WindowStyle::Popup, 0, 0, 64, 48, nullptr);
  if (!wnd) FAIL() << "no window on SDL's offscreen video driver: " << SDL_GetError();
  wnd->Show();
  auto* sdl = static_cast<SDL_Window*>(wnd->Native());

  // A 16x8 picture, red, written as a BMP file.
  SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(red, nullptr);
  SDL_FillRect(red, nullptr, SDL_MapRGB(red->format, 255, 0, 0));
  const std::string path = (std::filesystem::temp_directory_path() / "window_surface_test.bmp").string();
  ASSERT_EQ(SDL_SaveBMP(red, path.c_str()), 0);
  SDL_FreeSurface(red);
  auto picture = plat::Bitmap::Load(path);
  std::filesystem::remove(path);
  ASSERT_NE(picture, nullptr);

  // A GL renderer behind the window's surface would remake the window as a GL one (a new X
  // window, under a new id, while the first has been seen on screen).
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(plat::DrawBitmap(wnd, *picture, 4 * i, 2 * i));
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL, 0u);
  EXPECT_EQ(wnd->Native(), sdl);

  // The picture's pixels are in the window's surface where they were drawn.
  SDL_Surface* shown = SDL_GetWindowSurface(sdl);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(SDL_LockSurface(shown), 0);
  auto at = [&](int x, int y) {
    Uint8 r, g, b;
    const auto* row = static_cast<const Uint8*>(shown->pixels) + y * shown->pitch;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * shown->format->BytesPerPixel), shown->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  };
  EXPECT_EQ(at(8 + 15, 4 + 7), 0xFF0000);
  EXPECT_NE(at(8 + 16, 4 + 8), 0xFF0000);
  SDL_UnlockSurface(shown);
  plat::DestroyWindow(wnd);
}

}  // namespace
