#pragma once
// Read-backs by colour: how much of a screen box shows a picture's own colour, so a probe does
// not hang on one pixel of a glyph or on what lies under a transparent one.
#include <cstdint>
#include <vector>

#include "tests/support/screen_driver.h"

struct ScreenBox {
  int x, y, w, h;
};

class ReadBackTest : public screentest::ScreenTest {
 protected:
  // Pixels of `b` in `frame` (a Capture) within `tolerance` of `colour` in red, green and blue.
  static int CountNear(const std::vector<uint32_t>& frame, const ScreenBox& b, uint32_t colour, int tolerance) {
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x)
        n += Near(frame[static_cast<size_t>(y) * screentest::kScreenW + static_cast<size_t>(x)], colour, tolerance);
    return n;
  }
};
