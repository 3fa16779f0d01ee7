#include <gtest/gtest.h>

#include "engine/input/input_manager.h"
#include "tests/support/scoped_bindings.h"

namespace {

using namespace plat;

// Scripted input: messages go in, each poll is a frame.
class Input : public ::testing::Test, private IInputState {
 protected:
  void SetUp() override {
    bindings.Engine().input = this;
    held = 0;
    buttonHeld = false;
    ASSERT_TRUE(g_InputManager.Init(window));
  }
  void TearDown() override { ShutdownDirectInput(); }
  void Send(uint32_t message, WPARAM w, LPARAM l = 0) { OnInputMessage(window, message, w, l); }
  Window* window = reinterpret_cast<Window*>(this);
  ScopedBindings bindings;
  static inline uint32_t held;  // bits of 0xA0.. (left/right modifiers) held
  static inline bool buttonHeld;

 private:
  int16_t AsyncKeyState(uint32_t vk) override { return (held >> (vk - 0xA0)) & 1 ? int16_t(0x8000) : 0; }
  int16_t KeyState(uint32_t vk) override { return vk == VK_LBUTTON && buttonHeld ? int16_t(0x8000) : 0; }
  bool CursorPos(Window*, int32_t* x, int32_t* y) override {
    *x = 100;
    *y = 200;
    return true;
  }
};

TEST_F(Input, KeyIsPressedOncePerPressAndRepeatsCountAsRepeated) {
  Send(WM_KEYDOWN, 'A');
  PollInput();
  EXPECT_TRUE(IsKeyPressed('A'));
  EXPECT_TRUE(g_Keyboard->down.Test('A'));
  Send(WM_KEYDOWN, 'A', KF_REPEAT_BIT);
  PollInput();
  EXPECT_FALSE(IsKeyPressed('A'));
  EXPECT_TRUE(g_Keyboard->repeated.Test('A'));
  PollInput();
  EXPECT_FALSE(g_Keyboard->repeated.Test('A'));
  Send(WM_KEYUP, 'A');
  PollInput();
  EXPECT_FALSE(g_Keyboard->down.Test('A'));
  // A press and release between two polls: pressed for one frame, not down.
  Send(WM_KEYDOWN, 'B');
  Send(WM_KEYUP, 'B');
  PollInput();
  EXPECT_TRUE(IsKeyPressed('B'));
  EXPECT_FALSE(g_Keyboard->down.Test('B'));
  // Codes of 255 and up are never pressed; 300 changes nothing.
  Send(WM_KEYDOWN, 300);
  PollInput();
  EXPECT_FALSE(IsKeyPressed(300));
  EXPECT_FALSE(IsKeyPressed(255));
}

TEST_F(Input, ModifiersFromGenericAndSidedKeys) {
  held = 1u << (VK_RMENU - 0xA0);
  Send(WM_SYSKEYDOWN, VK_MENU);
  PollInput();
  EXPECT_EQ(g_Keyboard->modifiers, MODIFIER_ALT);
  EXPECT_TRUE(g_Keyboard->down.Test(VK_MENU));
  EXPECT_TRUE(g_Keyboard->down.Test(VK_RMENU));
  held = 0;
  Send(WM_SYSKEYUP, VK_MENU);
  PollInput();
  EXPECT_EQ(g_Keyboard->modifiers, 0u);
  EXPECT_FALSE(g_Keyboard->down.Test(VK_RMENU));
}

TEST_F(Input, TouchHeldAndPressed) {
  buttonHeld = true;
  Send(WM_LBUTTONDOWN, 0);
  PollInput();
  EXPECT_EQ(g_Pointer->down, 1u);
  EXPECT_EQ(g_Pointer->pressed, 1u);
  EXPECT_EQ(g_Pointer->x, 100);
  EXPECT_EQ(g_Pointer->y, 200);
  PollInput();
  EXPECT_EQ(g_Pointer->down, 1u);
  EXPECT_EQ(g_Pointer->pressed, 0u);  // only the poll after the touch began
  EXPECT_TRUE(IsKeyPressed(VK_LBUTTON));  // the key set reports it in every frame of the hold
  buttonHeld = false;
  Send(WM_LBUTTONUP, 0);
  PollInput();
  EXPECT_EQ(g_Pointer->down, 0u);
  EXPECT_FALSE(IsKeyPressed(VK_LBUTTON));
  Send(WM_MOUSEWHEEL, WPARAM(uint16_t(-120)) << 16);
  EXPECT_EQ(g_Pointer->wheel, -120);
}

TEST_F(Input, ActivationClearsStateAndTakesTheLowWord) {
  Send(WM_KEYDOWN, 'C');
  Send(WM_LBUTTONDOWN, 0);
  // Inactive in the low word, whatever the high word holds (a minimised flag).
  Send(WM_ACTIVATE, WA_INACTIVE | (1u << 16));
  EXPECT_EQ(g_InputActive, 0u);
  EXPECT_EQ(g_Pointer->down, 0u);
  EXPECT_FALSE(g_Keyboard->down.Test('C'));
  Send(WM_LBUTTONDOWN, 0);
  Send(WM_ACTIVATE, WA_CLICKACTIVE);
  EXPECT_EQ(g_InputActive, 1u);
  EXPECT_EQ(g_Pointer->down, 0u);
  EXPECT_EQ(g_Pointer->pressed, 0u);
  EXPECT_EQ(g_Pointer->pressAcc, 0u);
  // Another window's messages are ignored.
  OnInputMessage(nullptr, WM_KEYDOWN, 'D', 0);
  PollInput();
  EXPECT_FALSE(IsKeyPressed('D'));
}

}  // namespace
