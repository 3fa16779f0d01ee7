#include "engine/input/input_manager.h"

#include "engine/core/engine_bindings.h"
#include "platform/window/window.h"

using namespace plat;

plat::Window* g_InputWindow = nullptr;
uint32_t g_InputActive = 0;
DSKeyboardState* g_Keyboard = nullptr;
DSPointerState* g_Pointer = nullptr;
uint32_t g_ControllerCount = 0;

int16_t PlatformInputState::AsyncKeyState(uint32_t vk) { return plat::GetAsyncKeyState(vk); }
int16_t PlatformInputState::KeyState(uint32_t vk) { return plat::GetKeyState(vk); }
bool PlatformInputState::CursorPos(plat::Window* wnd, int32_t* x, int32_t* y) { return plat::GetCursorPos(wnd, x, y); }

namespace {

IInputState& Input() { return *EngineBindings::Current().input; }

constexpr uint32_t kButtonKeys[3][2] = {{1, VK_LBUTTON}, {2, VK_RBUTTON}, {4, VK_MBUTTON}};

void ClearKeyboard(DSKeyboardState* k) {
  void* device = k->device;
  *k = DSKeyboardState{};
  k->device = device;
}

void ClearPointerButtons(DSPointerState* p) {
  p->down = 0;
  p->pressed = 0;
  p->pressAcc = 0;
}

void Press(DSKeyboardState* k, uint32_t vk) {
  k->down.Set(vk);
  k->pressAcc.Set(vk);
  k->repeatAcc.Set(vk);
}

void PollPointer(DSPointerState* p) {
  if (g_InputActive) {
    int32_t x = p->x, y = p->y;
    Input().CursorPos(g_InputWindow, &x, &y);
    p->x = x;
    p->y = y;
  }
  p->pressed = p->pressAcc;
  p->pressAcc = 0;
}

// A held button reads as pressed in every frame of the hold.
void CopyButtonsToKeys(const DSPointerState& p, DSKeyboardState* k) {
  for (const auto& [bit, vk] : kButtonKeys) {
    if (p.down & bit) {
      Press(k, vk);
    } else if (p.pressed & bit) {
      Press(k, vk);
      k->down.Reset(vk);
    }
  }
}

void PollKeyboard(DSKeyboardState* k) {
  // No raw device: the left and right modifiers come from the key state, the generic ones from
  // the messages.
  for (uint32_t vk : {VK_LSHIFT, VK_RSHIFT, VK_LMENU, VK_RMENU, VK_LCONTROL, VK_RCONTROL}) {
    const int16_t state = Input().AsyncKeyState(vk);
    if (state & 0x8000) {
      Press(k, vk);
    } else if (state & 1) {
      Press(k, vk);
      k->down.Reset(vk);
    } else {
      k->down.Reset(vk);
    }
  }
  if (k->down.Test(VK_LBUTTON) || k->down.Test(VK_RBUTTON) || k->down.Test(VK_MBUTTON))
    for (const auto& [bit, vk] : kButtonKeys)
      if (!(Input().KeyState(vk) & 0x8000)) k->down.Reset(vk);
  k->pressed = k->pressAcc;
  k->repeated = k->repeatAcc;
  k->pressAcc.Clear();
  k->repeatAcc.Clear();
  k->modifiers = (k->down.Test(VK_CONTROL) ? MODIFIER_CTRL : 0) |
                 (k->down.Test(VK_SHIFT) ? MODIFIER_SHIFT : 0) | (k->down.Test(VK_MENU) ? MODIFIER_ALT : 0);
}

uint32_t ButtonOf(uint32_t message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP: return 1;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP: return 2;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP: return 4;
    default: return 0;
  }
}

void OnActivate(WPARAM wParam) {
  g_InputActive = LoWord(wParam) != 0 ? 1 : 0;
  if (g_Keyboard) ClearKeyboard(g_Keyboard);
  if (g_Pointer) ClearPointerButtons(g_Pointer);
  if (g_InputActive) {
    PollInput();
    if (g_Pointer) ClearPointerButtons(g_Pointer);
  }
}

void OnPointerMessage(uint32_t message, WPARAM wParam) {
  DSPointerState* p = g_Pointer;
  if (message == WM_MOUSEWHEEL) {
    if (g_InputActive) p->wheel += static_cast<int16_t>(HiWord(wParam));
    return;
  }
  const uint32_t bit = ButtonOf(message);
  if (!bit || p->device) return;
  if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
    p->down &= ~bit;
  } else {
    p->pressAcc |= bit;
    p->down |= bit;
  }
}

void OnKeyMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  DSKeyboardState* k = g_Keyboard;
  const uint32_t vk = LoWord(wParam);
  if (k->device || vk >= 256) return;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    k->down.Set(vk);
    k->repeatAcc.Set(vk);
    if (!(lParam & KF_REPEAT_BIT)) k->pressAcc.Set(vk);
  } else {
    ClearKeyDown(vk, k);
  }
}

}  // namespace


InputManager::~InputManager() { ShutdownDirectInput(); }

bool InputManager::Init(Window* window) {
  if (InitDirectInput(window)) return true;
  ShutdownDirectInput();
  return false;
}

void InputManager::Update() { PollInput(); }

bool InitDirectInput(Window* window) {
  ShutdownDirectInput();
  if (!window) return false;
  g_InputWindow = window;
  g_InputActive = 1;
  g_Keyboard = new DSKeyboardState();
  g_Pointer = new DSPointerState();
  g_ControllerCount = 0;
  return true;
}

void ShutdownDirectInput() {
  delete g_Pointer;
  g_Pointer = nullptr;
  delete g_Keyboard;
  g_Keyboard = nullptr;
  g_ControllerCount = 0;
  g_InputWindow = nullptr;
  g_InputActive = 0;
}

void PollInput() {
  if (g_Pointer) {
    PollPointer(g_Pointer);
    if (g_Keyboard) CopyButtonsToKeys(*g_Pointer, g_Keyboard);
  }
  if (g_Keyboard) PollKeyboard(g_Keyboard);
}

void OnInputMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!window || window != g_InputWindow) return;
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(wParam);
      break;
    case WM_MOUSEWHEEL: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP: case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: case WM_MBUTTONUP:
      if (g_Pointer) OnPointerMessage(message, wParam);
      break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP:
      if (g_Keyboard) OnKeyMessage(message, wParam, lParam);
      break;
    default:
      break;
  }
}

bool IsKeyPressed(uint32_t code) {
  const uint32_t k = code & 0xFFFF;
  if (!g_Keyboard || k >= 255) return false;
  return g_Keyboard->pressed.Test(k);
}

void ClearKeyDown(uint32_t code, DSKeyboardState* keyboard) {
  if (keyboard && code < 256) keyboard->down.Reset(code);
}
