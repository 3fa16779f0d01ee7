// The screen driver itself: a bare screen runs on it as in the game.
#include "engine/sound/sound_ids.h"
#include "tests/support/screen_driver.h"

#include "engine/render/render_state.h"
#include "engine/sprite/sprite.h"
#include "system/resident/resident_overlays.h"

namespace {

using screentest::ScreenTest;

// A screen that draws the shared background picture over the whole screen.
class Backdrop : public CMod_GameBase {
 public:
  using CMod_GameBase::CMod_GameBase;
  void Draw(CD3D*) override {
    DSRenderState rs;
    if (!rs.Begin(g_DeviceInst)) return;
    rs.Restore(rs);
    rs.Set2D();
    CDS_Sprite s;
    s.SetTexture(GetSharedTexture(SHARED_TEX_BACKGROUND));
    s.SetRect(0, 0, 1024, 768, 0xFFFFFFFF);
    s.Draw();
  }
};

class ScreenDriverTest : public ScreenTest {};

TEST_F(ScreenDriverTest, ScreenFadesInOverItsPictureAndRecordsWhatItAsks) {
  // The previous screen left the screen black.
  FadeScreenTo(0xFF000000, 0);
  auto m = Start<Backdrop>(MOD_TITLE, 0);
  ASSERT_FALSE(GetSharedTexture(SHARED_TEX_BACKGROUND).Empty());
  EXPECT_TRUE(IsScreenFading());
  const uint32_t start = Elapsed();
  Frame(*m);
  EXPECT_TRUE(Near(Pixel(512, 384), 0xFF000000, 40));
  ASSERT_TRUE(WatchUntil(*m, [] { return !IsScreenFading(); }, 100));
  // The base Init fades in over 400 ms on the injected clock.
  EXPECT_GE(Elapsed() - start, 400u);
  EXPECT_LE(Elapsed() - start, 400u + 2 * screentest::kFrameMs);
  EXPECT_FALSE(Near(Pixel(512, 384), 0xFF000000, 40));

  PlaySe(SE_COIN);
  ASSERT_EQ(CountSound(SE_COIN), 1);
  EXPECT_LE(FindSound(SE_COIN)->channel, SND_CH_SE_LAST);

  ChangeModule(m.get(), MOD_GAME_NORMAL);
  EXPECT_EQ(Requests(), std::vector<int32_t>{MOD_GAME_NORMAL});
  m->Release();
}

TEST_F(ScreenDriverTest, ScriptedPointerReachesTheScreenAndPressesLastOneFrame) {
  auto m = Start<Backdrop>(MOD_TITLE, 0);
  Press(100, 200);
  Frame(*m);
  EXPECT_EQ(m->touchX, 100);
  EXPECT_EQ(m->touchY, 200);
  EXPECT_EQ(m->touchDown & 1u, 1u);
  EXPECT_EQ(m->touchPressed & 1u, 1u);
  Move(300, 400);
  Frame(*m);
  EXPECT_EQ(m->touchX, 300);
  EXPECT_EQ(m->touchPressed & 1u, 0u);
  Lift();
  Frame(*m);
  EXPECT_EQ(m->touchDown & 1u, 0u);
  m->Release();
}

}  // namespace
