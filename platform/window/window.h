#pragma once
// The program's window and its message queue, over SDL2.
//
// One window class and its procedure; SDL events become messages with the documented numbers
// (sizes, activation, paint, cursor, keys, mouse). The queue is drained without blocking with
// PeekMessage and each message goes to the window's procedure with DispatchMessage.
// The window is created for an OpenGL device, which the gfx layer attaches to it.
#include <cstdint>
#include <string>

#include "platform/window/messages.h"

namespace plat {

using WndProc = LRESULT (*)(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam);

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class WindowStyle {
  Popup,     // full screen: no frame
  Captioned  // title bar, system menu, minimise box
};

struct WindowClass {
  std::string name;
  WndProc proc = nullptr;
};

// Registers the class for CreateWindow (the last registration of a name wins).
void RegisterClass(const WindowClass& cls);

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A window of the registered class whose client area is width x height. Null on failure
  // (unknown class, no video).
  static Window* Create(const std::string& className, const std::string& title, WindowStyle style,
                        int width, int height);

  // A window without a GL device, for pictures (DrawBitmap): client area width x height at
  // (x, y) on the screen, no title; a popup has no frame. Its procedure gets WM_CREATE with
  // `param` in lParam before this returns. Null on failure.
  static Window* CreateAt(const std::string& className, WindowStyle style, int x, int y, int width, int height,
                          void* param);

  void Show();
  Rect ClientRect() const;
  // The window's user data word (the cabinet's GWLP_USERDATA): a pointer its owner keeps there.
  void SetUserData(void* data) { userData_ = data; }
  void* UserData() const { return userData_; }
  const std::string& Title() const { return title_; }
  WindowStyle Style() const { return style_; }
  uint32_t Id() const;     // SDL's window id (events name their window by it)
  void* Native() const { return native_; }  // the SDL_Window, for the gfx layer
  WndProc Proc() const { return proc_; }
  // The pointer as the window's own mouse events last placed it, in client pixels; cleared when
  // the pointer leaves the window. Tracked: the position is known from the events.
  void TrackPointer(int x, int y) { pointerX_ = x; pointerY_ = y; pointerTracked_ = true; }
  void LosePointer() { pointerTracked_ = false; }
  bool PointerTracked() const { return pointerTracked_; }
  int PointerX() const { return pointerX_; }
  int PointerY() const { return pointerY_; }

 private:
  Window() = default;
  friend bool DestroyWindow(Window* wnd);

  std::string title_;
  WindowStyle style_ = WindowStyle::Captioned;
  WndProc proc_ = nullptr;
  void* native_ = nullptr;
  void* userData_ = nullptr;
  int pointerX_ = 0, pointerY_ = 0;
  bool pointerTracked_ = false;
};

// True while wnd is a live window made by Window::Create or Window::CreateAt.
bool IsWindow(Window* wnd);
// Sends WM_DESTROY to the window's procedure, then closes and frees it. False for a dead window.
bool DestroyWindow(Window* wnd);
// The window that has keyboard focus, or null.
Window* GetActiveWindow();

// The default procedure: WM_CLOSE destroys the window, WM_SETCURSOR shows the class arrow;
// everything else returns 0.
LRESULT DefWindowProc(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure now (the message does not pass through the queue).
LRESULT SendMessage(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam);

// Takes in pending SDL events, then looks at the oldest message of any window, or else at a due
// timer's WM_TIMER (platform/window/timer.h). remove: take it off the queue. False when the
// queue is empty. Never blocks.
bool PeekMessage(Msg* msg, bool remove);
LRESULT DispatchMessage(const Msg& msg);
// Queues WM_QUIT with the exit code.
void PostQuitMessage(int exitCode);
// Queues a message (tests use it to script input).
void PostMessage(Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam);

// Cursor: SetCursor(false) hides the arrow over the window, SetCursor(true) shows it.
void SetCursor(bool visible);
// The desktop's work area; ClipCursor confines the pointer to it (null rect: free).
Rect GetWorkArea();
void ClipCursor(const Rect* rect);
// The pointer in client pixels of wnd, and whether it lies inside its client area. While the
// pointer is over the window, or a button pressed in it is held, this is where its latest mouse
// event put it: the desktop's pointer position is not kept current during a held button (X11
// under a pointer grab), so a drag would freeze. Elsewhere it is the desktop position.
bool GetCursorPos(Window* wnd, int32_t* x, int32_t* y);
// Key and button state by virtual-key code, as the cabinet's GetAsyncKeyState and GetKeyState:
// bit 15 set while held; GetAsyncKeyState also sets bit 0 when the key went down since it was
// last asked about that key.
int16_t GetAsyncKeyState(uint32_t vk);
int16_t GetKeyState(uint32_t vk);

// True once the connection to the windowing system is lost (the X server went away): windows
// can no longer be seen, and the program must end. Calls on windows still return.
bool DisplayLost();

// The port's own setting: BRGAME_WINDOWED=1 makes full-screen requests open a normal window.
bool WindowedOverride();

}  // namespace plat
