// The pointer of a window as its mouse events place it, on SDL's offscreen video driver with
// the events fed in as the desktop would deliver them.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/window/window.h"

namespace {

plat::LRESULT Proc(plat::Window* wnd, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  return plat::DefWindowProc(wnd, message, w, l);
}

class WindowPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    plat::RegisterClass({"PointerTest", &Proc});
    wnd = plat::Window::CreateAt("PointerTest", plat::WindowStyle::Popup, 0, 0, 640, 480, nullptr);
    if (!wnd) FAIL() << "no window on SDL's offscreen video driver: " << SDL_GetError();
    Drain();
  }
  void TearDown() override {
    if (wnd) plat::DestroyWindow(wnd);
    Drain();
  }
  // Messages taken in and handed to the window, as the program's loop does.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> seen;
    plat::Msg msg;
    while (plat::PeekMessage(&msg, true)) {
      seen.push_back(msg.message);
      plat::DispatchMessage(msg);
    }
    return seen;
  }
  void Button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = wnd->Id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Motion(int x, int y, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = wnd->Id();
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void Leave() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = wnd->Id();
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&e);
  }
  void ExpectCursor(int x, int y, bool inside) {
    int32_t cx = -1, cy = -1;
    EXPECT_EQ(plat::GetCursorPos(wnd, &cx, &cy), inside);
    EXPECT_EQ(cx, x);
    EXPECT_EQ(cy, y);
  }

  plat::Window* wnd = nullptr;
};

// A held slide: every motion of the hold moves the cursor, though the desktop's own pointer
// position is not refreshed while the button is down.
TEST_F(WindowPointer, CursorFollowsEachMotionOfAHeldButton) {
  Button(true, 40, 50);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{plat::WM_LBUTTONDOWN}));
  ExpectCursor(40, 50, true);
  const int path[][2] = {{60, 70}, {200, 90}, {420, 300}, {639, 479}};
  for (const auto& p : path) {
    Motion(p[0], p[1], true);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{plat::WM_SETCURSOR, plat::WM_MOUSEMOVE}));
    ExpectCursor(p[0], p[1], true);
  }
  // Dragged past the edge (the window keeps the held pointer): outside, still followed.
  Motion(700, -5, true);
  Drain();
  ExpectCursor(700, -5, false);
  Button(false, 650, 10);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{plat::WM_LBUTTONUP}));
  ExpectCursor(650, 10, false);
}

TEST_F(WindowPointer, LeavingHandsTheCursorBackToTheDesktopPosition) {
  Motion(300, 200, false);
  Drain();
  ExpectCursor(300, 200, true);
  Leave();
  Drain();
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(static_cast<SDL_Window*>(wnd->Native()), &wx, &wy);
  int32_t cx = -1, cy = -1;
  plat::GetCursorPos(wnd, &cx, &cy);
  EXPECT_EQ(cx, gx - wx);
  EXPECT_EQ(cy, gy - wy);
}

}  // namespace
