/*
 * Checks the button panel. Load turns definition rows, ended by the kButtonDefEnd row, into
 * buttons placed relative to an origin and cut from the normal, pressed and disabled pictures.
 * Input takes the touch bits and a point each frame and returns a key only on the frame a touch
 * begins on a button. SetDisabled, Press and ReleaseAll set states directly. The fixture loads
 * 50x50 buttons A and B side by side at origin (100, 200); the last field of each row is the id
 * SetDisabled matches.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/ui/button_panel.h"
#include "tests/engine/fake_texture.h"

namespace {

// Keys are plain character codes, so a test can compare them with the key Input returns.
constexpr uint32_t kA = 'A', kB = 'B', kC = 'C';
constexpr DSButtonDef kEnd{kButtonDefEnd, 0, 0, 0, 0, 0};

struct ButtonPanel : testing::Test {
  void SetUp() override {
    const DSButtonDef rows[] = {{kA, 0, 0, 50, 50, 0}, {kB, 50, 0, 50, 50, 1}, kEnd};
    ASSERT_TRUE(panel.Load(rows, 100, 200, normal, pressed, disabled));
  }
  // Throws when no button has the key, so a test fails instead of reading a missing button.
  const DSButton& Button(uint32_t key) const {
    for (const DSButton& b : panel.buttons) {
      if (b.key == key) return b;
    }
    throw std::runtime_error("no button");
  }
  DSTextureHandle normal = FakeTexture(1024, 768);
  DSTextureHandle pressed = FakeTexture(1024, 768);
  DSTextureHandle disabled = FakeTexture(1024, 768);
  DSButtonPanel panel;
};

// B's row at (50, 0) plus the origin (100, 200) gives dest (150, 200), and its first vertex sits
// half a pixel left at 149.5. Texture coordinates come from the row's own position over the
// picture size: u = 50/1024, and the bottom vertex's v = 50/768.
TEST_F(ButtonPanel, LoadPlacesButtonsAndCutsTheirPictures) {
  ASSERT_EQ(panel.buttons.size(), 2u);
  const DSButton& b = Button(kB);
  EXPECT_FLOAT_EQ(b.dest.x, 150);
  EXPECT_FLOAT_EQ(b.dest.y, 200);
  EXPECT_FLOAT_EQ(b.vtx[0].x, 149.5f);
  EXPECT_FLOAT_EQ(b.vtx[0].u, 50.0f / 1024);  // the row's own place in the state pictures
  EXPECT_FLOAT_EQ(b.vtx[3].v, 50.0f / 768);
  EXPECT_EQ(b.state, BUTTON_NORMAL);
  EXPECT_EQ(b.texture.Get(), normal.Get());
  EXPECT_EQ(b.vtx[2].colour, kWhite);
  EXPECT_EQ(panel.selectedKey, -1);
}

// On screen, A covers x 100 to 149 and B covers x 150 to 199, with y from 200 to 249. Left and top
// edges are inside; right and bottom edges are outside. A key comes back only on the first frame
// of a touch that begins on a button. Holding, sliding or releasing returns 0, a touch that starts
// outside never presses, and only bit 1 counts as a touch.
TEST_F(ButtonPanel, InputFrames) {
  // Each row is one frame: the touch bits, the point, the key returned and the states shown.
  const struct {
    const char* what;
    uint32_t bits;
    float x, y;
    uint32_t key;
    int32_t a, b;
  } frames[] = {
      {"press A", 1, 110, 210, kA, BUTTON_PRESSED, BUTTON_NORMAL},
      {"held: no repeat", 1, 110, 210, 0, BUTTON_PRESSED, BUTTON_NORMAL},
      {"held, slid onto B", 1, 160, 210, 0, BUTTON_PRESSED, BUTTON_NORMAL},
      {"released over B", 0, 160, 210, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"begins outside", 1, 10, 10, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"slides onto A", 1, 110, 210, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"released", 0, 110, 210, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"tap B", 1, 160, 210, kB, BUTTON_NORMAL, BUTTON_PRESSED},
      {"up", 0, 160, 210, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"tap B again", 1, 160, 210, kB, BUTTON_NORMAL, BUTTON_PRESSED},
      {"up", 0, 0, 0, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"left edge of B is B's", 1, 150, 200, kB, BUTTON_NORMAL, BUTTON_PRESSED},
      {"up", 0, 0, 0, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"right edge of B is outside", 1, 200, 210, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"up", 0, 0, 0, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"bottom edge is outside", 1, 110, 250, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"up", 0, 0, 0, 0, BUTTON_NORMAL, BUTTON_NORMAL},
      {"other bits do not press", 2, 110, 210, 0, BUTTON_NORMAL, BUTTON_NORMAL},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    EXPECT_EQ(panel.Input(f.bits, f.x, f.y), f.key);
    EXPECT_EQ(Button(kA).state, f.a);
    EXPECT_EQ(Button(kB).state, f.b);
  }
}

// SetDisabled takes an inclusive id range: (1, 1) disables only B, and (0, 5) covers both. A
// release frame is sent before re-enabling, so the later press starts a new touch.
TEST_F(ButtonPanel, DisabledButtonsShowTheirPictureAndIgnoreTouches) {
  panel.SetDisabled(1, 1, true);
  EXPECT_EQ(Button(kB).state, BUTTON_DISABLED);
  EXPECT_EQ(Button(kB).texture.Get(), disabled.Get());
  EXPECT_EQ(Button(kA).state, BUTTON_NORMAL);
  EXPECT_EQ(panel.Input(1, 160, 210), 0u);
  EXPECT_EQ(Button(kB).state, BUTTON_DISABLED);
  panel.Input(0, 0, 0);
  panel.SetDisabled(0, 5, false);
  EXPECT_EQ(Button(kB).state, BUTTON_NORMAL);
  EXPECT_EQ(Button(kB).texture.Get(), normal.Get());
  EXPECT_EQ(panel.Input(1, 160, 210), kB);

  // A panel without a disabled picture hides its disabled buttons.
  DSButtonPanel none;
  const DSButtonDef rows[] = {{kA, 0, 0, 50, 50, 3}, kEnd};
  none.Load(rows, 0, 0, normal, pressed, DSTextureHandle());
  none.SetDisabled(3, 3, true);
  EXPECT_EQ(none.buttons[0].visible, 0);
  none.SetDisabled(3, 3, false);
  EXPECT_EQ(none.buttons[0].visible, 1);
}

// Press forces the pressed state and picture, and an unknown key is ignored. Touches over A leave
// B pressed; only ReleaseAll brings it back to normal.
TEST_F(ButtonPanel, PressedButtonsStayDownUntilReleased) {
  panel.Press(kB);
  panel.Press('Z');  // no such key: nothing
  EXPECT_EQ(Button(kB).state, BUTTON_PRESSED);
  EXPECT_EQ(Button(kB).texture.Get(), pressed.Get());
  panel.Input(1, 110, 210);
  panel.Input(0, 110, 210);
  EXPECT_EQ(Button(kB).state, BUTTON_PRESSED);
  panel.ReleaseAll();
  EXPECT_EQ(Button(kB).state, BUTTON_NORMAL);
}

// On the first frame, every button containing (30, 10) shows pressed: A spans x 0 to 49 and C
// spans 25 to 74. The key returned is that of the last matching row, C.
TEST_F(ButtonPanel, OverlappingButtonsAllShowPressedAndTheLastIsTheKey) {
  const DSButtonDef rows[] = {{kA, 0, 0, 50, 50, 0}, {kC, 25, 0, 50, 50, 0}, {kB, 100, 0, 50, 50, 0}, kEnd};
  panel.Load(rows, 0, 0, normal, pressed, disabled);
  EXPECT_EQ(panel.Input(1, 30, 10), kC);
  EXPECT_EQ(panel.buttons[0].state, BUTTON_PRESSED);
  EXPECT_EQ(panel.buttons[1].state, BUTTON_PRESSED);
  EXPECT_EQ(panel.buttons[2].state, BUTTON_NORMAL);
  // While held only the selected key shows pressed.
  EXPECT_EQ(panel.Input(1, 30, 10), 0u);
  EXPECT_EQ(panel.buttons[0].state, BUTTON_NORMAL);
  EXPECT_EQ(panel.buttons[1].state, BUTTON_PRESSED);
}

}  // namespace
