#include <gtest/gtest.h>

#include "engine/sprite/scroll_sprite.h"
#include "platform/os/clock.h"
#include "tests/engine/fake_texture.h"
#include "tests/support/scoped_globals.h"

namespace {

TEST(ScrollSprite, DriftsOneTileRightAndUpPerCycle) {
  ScopedTestClock clock(100);
  CDS_ScrollSprite s;
  s.Init(FakeTexture(212, 228, 256, 256), 0, 0, 1024, 768);
  EXPECT_EQ(s.visible, 1);
  EXPECT_FLOAT_EQ(s.vtx[3].x, 1023.5f);
  const float rw = 1024.0f / 212, rh = 768.0f / 228;
  EXPECT_FLOAT_EQ(s.vtx[3].u, rw);
  EXPECT_FLOAT_EQ(s.vtx[3].v, rh);

  // Frames 16 ms apart through one and a half cycles: the drift starts over after 7000 ms.
  const struct {
    uint32_t at;
    float p;
  } looks[] = {{1750, 0.25f}, {7000, 1.0f}, {8750, 0.25f}, {10500, 0.5f}};
  uint32_t now = 0;
  for (const auto& l : looks) {
    for (; now + 16 <= l.at; now += 16) {
      plat::testclock::Advance(16);
      s.Scroll();
    }
    plat::testclock::Advance(l.at - now);
    now = l.at;
    s.Scroll();
    SCOPED_TRACE(l.at);
    EXPECT_NEAR(s.vtx[0].u, -l.p, 1e-5);
    EXPECT_NEAR(s.vtx[0].v, l.p, 1e-5);
    EXPECT_NEAR(s.vtx[3].u, rw - l.p, 1e-5);
    EXPECT_NEAR(s.vtx[3].v, rh + l.p, 1e-5);
  }
  EXPECT_TRUE(s.timer.IsRunning());
}

}  // namespace
