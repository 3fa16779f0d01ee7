#pragma once
// Input: the keyboard by virtual-key code (held, pressed this frame, pressed or repeated this
// frame) and the pointer (the touch panel reads as the mouse) in back-buffer pixels with its
// buttons. Both records are filled from the window's messages and the platform's key and
// cursor state, and are stable for the frame after InputManager::Update.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/window/messages.h"

namespace plat { class Window; }

// 256 bits, one per virtual-key code.
struct DSKeySet {
  std::array<uint8_t, 32> bits{};
  bool Test(uint32_t k) const { return k < 256 && (bits[k / 8] >> (k % 8)) & 1; }
  void Set(uint32_t k) {
    if (k < 256) bits[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  }
  void Reset(uint32_t k) {
    if (k < 256) bits[k / 8] &= static_cast<uint8_t>(~(1u << (k % 8)));
  }
  void Clear() { bits.fill(0); }
};

struct DSKeyboardState {
  DSKeySet down;
  DSKeySet pressed;
  DSKeySet repeated;
  uint32_t modifiers = 0;  // 1 Ctrl, 2 Shift, 4 Alt
  DSKeySet pressAcc;
  DSKeySet repeatAcc;
  void* device = nullptr;  // no raw keyboard device on this platform: messages fill the sets
};

struct DSPointerState {
  int32_t x = 0, y = 0;
  int32_t wheel = 0;
  uint32_t down = 0;     // 1 left (the touch), 2 right, 4 middle
  uint32_t pressed = 0;  // pressed since the previous poll
  void* device = nullptr;
  uint32_t pressAcc = 0;
};

inline constexpr uint32_t MODIFIER_CTRL = 1, MODIFIER_SHIFT = 2, MODIFIER_ALT = 4;
inline constexpr size_t kMaxControllers = 16;

class InputManager {
 public:
  InputManager() = default;
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;
  ~InputManager();
  bool Init(plat::Window* window);
  void Update();
};

extern InputManager g_InputManager;
extern plat::Window* g_InputWindow;
extern uint32_t g_InputActive;
extern DSKeyboardState* g_Keyboard;
extern DSPointerState* g_Pointer;
// Game controllers are not opened on this platform; the list stays empty.
extern uint32_t g_ControllerCount;

bool InitDirectInput(plat::Window* window);
void ShutdownDirectInput();
void PollInput();
void OnInputMessage(plat::Window* window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
bool IsKeyPressed(uint32_t code);
void ClearKeyDown(uint32_t code, DSKeyboardState* keyboard);

// Where input reads the key, button and cursor state (EngineBindings::input); by default the
// platform's. Tests stand in for it.
class IInputState {
 public:
  virtual ~IInputState() = default;
  virtual int16_t AsyncKeyState(uint32_t vk) = 0;
  virtual int16_t KeyState(uint32_t vk) = 0;
  virtual bool CursorPos(plat::Window* wnd, int32_t* x, int32_t* y) = 0;  // true: inside the client area
};

class PlatformInputState : public IInputState {
 public:
  int16_t AsyncKeyState(uint32_t vk) override;
  int16_t KeyState(uint32_t vk) override;
  bool CursorPos(plat::Window* wnd, int32_t* x, int32_t* y) override;
};
