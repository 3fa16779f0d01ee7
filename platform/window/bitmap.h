#pragma once
// Pictures copied straight into a window made without a GL device (Window::CreateAt), as the
// cabinet's GDI bitmaps: loaded from a BMP file, drawn at their own size.
#include <memory>
#include <string_view>

namespace plat {

class Window;

class Bitmap {
 public:
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A BMP file (a path of the system); null when it cannot be read.
  static std::unique_ptr<Bitmap> Load(std::string_view path);

 private:
  explicit Bitmap(void* surface) : surface_(surface) {}
  friend bool DrawBitmap(Window* wnd, const Bitmap& bitmap, int x, int y);
  void* surface_;  // SDL_Surface
};

// Copies the whole bitmap to the window's client area with its top-left at (x, y) and shows
// the result. False when the window has no picture surface.
bool DrawBitmap(Window* wnd, const Bitmap& bitmap, int x, int y);

}  // namespace plat
