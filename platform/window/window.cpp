/*
 * Turns SDL2 events into queued messages and hands them to the window procedures. Four
 * function-local statics hold the state: the class registry, the live windows, one message queue
 * shared by every window, and the keys pressed since they were last polled. PeekMessage pumps SDL
 * events through TranslateEvent into the queue and falls back to a due timer when the queue is
 * empty; DispatchMessage gives a message to a timer's procedure or to the window's through
 * SendMessage. The video subsystem starts only when a window is created or the work area is asked
 * for, and the state queries return zero or null until then.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

#include "platform/os/clock.h"
#include "platform/window/display_watch.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/timer.h"

namespace plat {
namespace {

// Function-local statics are built on their first call, so these containers exist before any
// caller uses them, whatever the order of static initialisation.
std::map<std::string, WindowClass>& Classes() {
  static std::map<std::string, WindowClass> classes;
  return classes;
}
// Holds every window made by Create or CreateAt and not yet destroyed. IsWindow and FindWindow
// search it, so events and messages for a window that has been removed are dropped.
std::vector<Window*>& LiveWindows() {
  static std::vector<Window*> windows;
  return windows;
}
std::deque<Msg>& Queue() {
  static std::deque<Msg> queue;
  return queue;
}
// Keys pressed since GetAsyncKeyState last asked about them (bit 0 of its answer), so that a
// tap between two polls is not lost.
std::array<bool, 256>& PressedSinceAsked() {
  static std::array<bool, 256> pressed{};
  return pressed;
}

// Calling this again does no harm: once video is up it returns true at once. The hint has to be
// set before the subsystem starts, because SDL reads it when it creates the window surface.
bool StartVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // A window's picture surface is the windowing system's own pixels. Behind a GL renderer
  // instead, the first picture drawn would remake a window made without GL under a new
  // native window, after the first had been seen on screen.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Linear search by SDL id. It is null for a window no longer in the list, so the callers drop that
// window's late events.
Window* FindWindow(uint32_t sdlId) {
  for (Window* w : LiveWindows())
    if (w->Id() == sdlId) return w;
  return nullptr;
}

void Enqueue(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Queue().push_back(Msg{wnd, message, wParam, lParam, TimeGetTime()});
}

// Every event reads the window's size now, not from the event's data. A WM_SIZE therefore carries
// the size at the moment it is translated.
void TranslateWindowEvent(Window* wnd, const SDL_WindowEvent& e) {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(wnd->Native()), &w, &h);
  const LPARAM size = MakeLParam(w, h);
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED: Enqueue(wnd, WM_SIZE, SIZE_MINIMIZED, size); break;
    case SDL_WINDOWEVENT_MAXIMIZED: Enqueue(wnd, WM_SIZE, SIZE_MAXIMIZED, size); break;
    case SDL_WINDOWEVENT_RESTORED: Enqueue(wnd, WM_SIZE, SIZE_RESTORED, size); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Enqueue(wnd, WM_ACTIVATE, WA_ACTIVE, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Enqueue(wnd, WM_ACTIVATE, WA_INACTIVE, 0); break;
    case SDL_WINDOWEVENT_EXPOSED: Enqueue(wnd, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_ENTER: Enqueue(wnd, WM_SETCURSOR, 0, 0); break;
    case SDL_WINDOWEVENT_LEAVE: wnd->LosePointer(); break;
    case SDL_WINDOWEVENT_CLOSE: Enqueue(wnd, WM_CLOSE, 0, 0); break;
    default: break;
  }
}

void TranslateKey(Window* wnd, const SDL_KeyboardEvent& e) {
  const uint32_t vk = VirtualKeyFromSdl(e.keysym.scancode);
  if (vk == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  // Only the first press, not auto-repeat, marks the key. The vk < 256 check keeps the index
  // inside the 256-entry array.
  if (down && !e.repeat && vk < 256) PressedSinceAsked()[vk] = true;
  // Alt and keys held with Alt are system keys, as on the cabinet.
  const bool sys = vk == VK_MENU || (e.keysym.mod & KMOD_ALT) != 0;
  uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The repeat count of 1 is in the low word, and the low byte of the scancode is in bits 16 to
  // 23. A key-up also gets KF_REPEAT_BIT and bit 31. So releasing scancode 0x1E gives 1 | 0x1E <<
  // 16 | KF_REPEAT_BIT | 1 << 31.
  LPARAM lParam = 1 | (static_cast<LPARAM>(e.keysym.scancode & 0xFF) << 16);
  if (!down || e.repeat) lParam |= KF_REPEAT_BIT;
  if (!down) lParam |= LPARAM(1) << 31;
  Enqueue(wnd, message, vk, lParam);
}

void TranslateButton(Window* wnd, const SDL_MouseButtonEvent& e) {
  uint32_t downMsg = 0;
  switch (e.button) {
    case SDL_BUTTON_LEFT: downMsg = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: downMsg = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: downMsg = WM_MBUTTONDOWN; break;
    default: return;
  }
  // This relies on the numbering of the messages: up is down + 1 and double-click is down + 2.
  // Clicks of 2 or 4 give a double-click, while 3 gives a plain down again.
  uint32_t message = downMsg;
  if (e.type == SDL_MOUSEBUTTONUP) message = downMsg + 1;
  else if (e.clicks >= 2 && e.clicks % 2 == 0) message = downMsg + 2;
  // The position is also tracked on button events, so GetCursorPos follows a drag while a button
  // is held.
  wnd->TrackPointer(e.x, e.y);
  Enqueue(wnd, message, 0, MakeLParam(e.x, e.y));
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (Window* w = FindWindow(e.window.windowID)) TranslateWindowEvent(w, e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (Window* w = FindWindow(e.key.windowID)) TranslateKey(w, e.key);
      break;
    case SDL_MOUSEMOTION:
      if (Window* w = FindWindow(e.motion.windowID)) {
        w->TrackPointer(e.motion.x, e.motion.y);
        Enqueue(w, WM_SETCURSOR, 0, 0);
        Enqueue(w, WM_MOUSEMOVE, 0, MakeLParam(e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (Window* w = FindWindow(e.button.windowID)) TranslateButton(w, e.button);
      break;
    case SDL_MOUSEWHEEL:
      if (Window* w = FindWindow(e.wheel.windowID)) {
        // The value goes through int16_t first, so a negative scroll ends up as a 16-bit
        // two's-complement value in the high word. A wheel.y of -1 gives -WHEEL_DELTA there.
        const auto delta = static_cast<uint16_t>(static_cast<int16_t>(e.wheel.y * WHEEL_DELTA));
        Enqueue(w, WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16, 0);
      }
      break;
    case SDL_QUIT:
      // A signal or the session closing: ask the first window to close, as its close box would.
      if (!LiveWindows().empty()) Enqueue(LiveWindows().front(), WM_CLOSE, 0, 0);
      else PostQuitMessage(0);
      break;
    default:
      break;
  }
}

void PumpSdlEvents() {
  // Without this early return, a message loop run before any window exists would call SDL before
  // it has been initialised.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) TranslateEvent(e);
}

}  // namespace

// The class is stored by value, so a later RegisterClass with the same name replaces its procedure
// only for windows created afterwards.
void RegisterClass(const WindowClass& cls) { Classes()[cls.name] = cls; }

Window* Window::Create(const std::string& className, const std::string& title, WindowStyle style,
                       int width, int height) {
  auto cls = Classes().find(className);
  if (cls == Classes().end() || !StartVideo()) return nullptr;
  // The window carries a GL 2.1 compatibility context with a 24-bit depth buffer.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The window is hidden until Show. Unlike CreateAt, Create sends no WM_CREATE.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (style == WindowStyle::Popup && !WindowedOverride()) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     width, height, flags);
  if (!sdl) return nullptr;
  WatchDisplayOf(sdl);
  auto* wnd = new Window();
  wnd->title_ = title;
  wnd->style_ = style;
  wnd->proc_ = cls->second.proc;
  wnd->native_ = sdl;
  LiveWindows().push_back(wnd);
  return wnd;
}

Window* Window::CreateAt(const std::string& className, WindowStyle style, int x, int y, int width, int height,
                         void* param) {
  auto cls = Classes().find(className);
  if (cls == Classes().end() || !StartVideo()) return nullptr;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  // This popup is borderless even when WindowedOverride is set. x and y are used directly as the
  // screen position.
  if (style == WindowStyle::Popup) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* sdl = SDL_CreateWindow("", x, y, width, height, flags);
  if (!sdl) return nullptr;
  WatchDisplayOf(sdl);
  auto* wnd = new Window();
  wnd->style_ = style;
  wnd->proc_ = cls->second.proc;
  wnd->native_ = sdl;
  // The window must be in the live list before WM_CREATE, or SendMessage's IsWindow check would
  // drop the message.
  LiveWindows().push_back(wnd);
  SendMessage(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param));
  return wnd;
}

Window::~Window() = default;

void Window::Show() { SDL_ShowWindow(static_cast<SDL_Window*>(native_)); }

uint32_t Window::Id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(native_)); }

Rect Window::ClientRect() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(native_), &w, &h);
  return Rect{0, 0, w, h};
}

bool IsWindow(Window* wnd) {
  if (!wnd) return false;
  auto& live = LiveWindows();
  return std::find(live.begin(), live.end(), wnd) != live.end();
}

bool DestroyWindow(Window* wnd) {
  if (!IsWindow(wnd)) return false;
  // WM_DESTROY is sent while the window is still live, so its procedure can still use it and its
  // user data.
  SendMessage(wnd, WM_DESTROY, 0, 0);
  timers::KillAll(wnd);
  auto& live = LiveWindows();
  live.erase(std::remove(live.begin(), live.end(), wnd), live.end());
  // Messages still queued for it go nowhere.
  for (Msg& m : Queue())
    if (m.hwnd == wnd && m.message != WM_QUIT) m.message = WM_NULL;
  // Without the display SDL would wait for ever for the server to confirm the window's unmap:
  // the native window is left to the dead connection.
  if (!DisplayLost()) SDL_DestroyWindow(static_cast<SDL_Window*>(wnd->native_));
  // After this the pointer dangles. Blanking the queue and removing the window from the live list
  // keep it from reaching a procedure again.
  delete wnd;
  return true;
}

Window* GetActiveWindow() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  SDL_Window* focus = SDL_GetKeyboardFocus();
  if (!focus) return nullptr;
  return FindWindow(SDL_GetWindowID(focus));
}

LRESULT DefWindowProc(Window* wnd, uint32_t message, WPARAM, LPARAM) {
  switch (message) {
    // DestroyWindow calls back into the window's own procedure with WM_DESTROY before this returns
    // 0.
    case WM_CLOSE: DestroyWindow(wnd); return 0;
    case WM_SETCURSOR: SetCursor(true); return 1;
    default: return 0;
  }
}

LRESULT SendMessage(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A dead window, or one without a procedure, also gives 0, the same as a procedure that returns
  // 0.
  if (!IsWindow(wnd) || !wnd->Proc()) return 0;
  return wnd->Proc()(wnd, message, wParam, lParam);
}

bool PeekMessage(Msg* msg, bool remove) {
  PumpSdlEvents();
  auto& q = Queue();
  // Messages of destroyed windows were blanked; they are dropped here.
  while (!q.empty() && q.front().message == WM_NULL) q.pop_front();
  if (q.empty()) return timers::TakeDue(msg, remove);
  *msg = q.front();
  // Without remove, repeated peeks keep returning the same front message.
  if (remove) q.pop_front();
  return true;
}

LRESULT DispatchMessage(const Msg& msg) {
  // A timer with its own procedure is handled here even when its window is null or dead. Otherwise
  // the WM_TIMER falls through to the window's procedure.
  if (msg.message == WM_TIMER && timers::Dispatch(msg)) return 0;
  // WM_QUIT has a null window and is never dispatched; GetMessage-style loops end on it instead.
  if (msg.message == WM_QUIT || !IsWindow(msg.hwnd)) return 0;
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void PostQuitMessage(int exitCode) { Enqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

void PostMessage(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Enqueue(wnd, message, wParam, lParam);
}

void SetCursor(bool visible) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

Rect GetWorkArea() {
  SDL_Rect r{0, 0, 0, 0};
  // If the usable bounds fail, the full display bounds are used instead. Width and height become
  // right and bottom: x 100 and w 800 give right 900. If video fails to start, the rect is all
  // zeros.
  if (StartVideo() && SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
  return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
}

void ClipCursor(const Rect*) {
  // The cabinet clips to the work area, which on a one-screen desktop is all the pointer can
  // reach anyway: nothing to confine.
}

bool GetCursorPos(Window* wnd, int32_t* x, int32_t* y) {
  if (!IsWindow(wnd)) return false;
  if (wnd->PointerTracked()) {
    *x = wnd->PointerX();
    *y = wnd->PointerY();
  } else {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(static_cast<SDL_Window*>(wnd->Native()), &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
  }
  const Rect client = wnd->ClientRect();
  // The test is half-open: with a client width of 640, x = 639 is inside and x = 640 is not. x and
  // y are written even when the result is false.
  return *x >= client.left && *x < client.right && *y >= client.top && *y < client.bottom;
}

int16_t GetAsyncKeyState(uint32_t vk) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const Uint32 mask = vk == VK_LBUTTON   ? SDL_BUTTON_LMASK
                        : vk == VK_RBUTTON ? SDL_BUTTON_RMASK
                                           : SDL_BUTTON_MMASK;
    // Mouse buttons never get bit 0, because only key events fill PressedSinceAsked.
    return (buttons & mask) ? static_cast<int16_t>(0x8000) : 0;
  }
  const SDL_Scancode sc = ScancodeFromVirtualKey(vk);
  if (sc == SDL_SCANCODE_UNKNOWN) return 0;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  int16_t state = keys[sc] ? static_cast<int16_t>(0x8000) : 0;
  // Reading the key clears its flag, so after a tap the first call sets bit 0 and the next does
  // not. If the key was released before the poll, bit 0 can be set while bit 15 is clear.
  if (vk < 256 && PressedSinceAsked()[vk]) {
    PressedSinceAsked()[vk] = false;
    state |= 1;
  }
  return state;
}

int16_t GetKeyState(uint32_t vk) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  const SDL_Scancode sc = ScancodeFromVirtualKey(vk);
  if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || sc == SDL_SCANCODE_UNKNOWN)
    return static_cast<int16_t>(GetAsyncKeyState(vk) & 0x8000);
  return SDL_GetKeyboardState(nullptr)[sc] ? static_cast<int16_t>(0x8000) : 0;
}

bool WindowedOverride() {
  // The variable is read once and then cached. Only the exact string "1" turns the override on;
  // "10" or "true" do not.
  static const bool windowed = [] {
    const char* v = std::getenv("BRGAME_WINDOWED");
    return v && v[0] == '1' && v[1] == '\0';
  }();
  return windowed;
}

}  // namespace plat
