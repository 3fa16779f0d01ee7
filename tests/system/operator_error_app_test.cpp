// The touch-panel error screen: its history entry and save at entry, staying while the panel
// reports a touch, leaving through the fade when it does not, and its sound freed on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/allocator.h"
#include "operator_test_support.h"
#include "system/operator/error_app.h"
#include "system/record/app_link.h"
#include "tests/support/error_screen_fixture.h"
#include "tests/support/scoped_globals.h"

namespace {

class ErrorAppTest : public optest::OperatorTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // the error sound is stopped on the way out
    OperatorTest::SetUp();
    applink_for_tests::SetModule(MOD_GAME_NORMAL, 300);
    g_App.SetSceneId(MOD_GAME_NORMAL);
    g_App.frameCount = 300;
    files_ = std::make_unique<errfixture::ErrResFolder>(true, true);
    screen = std::make_unique<CMod_ErrorApp>(&g_App, 0);
    screen->id = MOD_ERROR_APP;
  }
  void TearDown() override {
    if (screen) screen->Release();
    screen.reset();
    files_.reset();
    OperatorTest::TearDown();
  }

  std::unique_ptr<CMod_ErrorApp> screen;

 private:
  ScopedSystemAllocator allocator_;
  ScopedAppLink appLink_;
  std::unique_ptr<errfixture::ErrResFolder> files_;
};

TEST_F(ErrorAppTest, StaysWhileTouchedAndLeavesThroughTheFade) {
  EXPECT_EQ(host.optionWord, 0x13004u);
  pointer.down = 1;
  ASSERT_TRUE(screen->Init());
  // The entry names the module before the error screen, with its frames; the save failed
  // without services, which is error 17.
  const STErrorHistoryEntry& e = host.info.record.errorHistory[0];
  EXPECT_EQ(e.moduleAndCode, (static_cast<uint32_t>(MOD_GAME_NORMAL) << 16) | 18u);
  EXPECT_EQ(e.framesInModule, 300u);
  EXPECT_EQ(AppErrorCode(), 17);
  EXPECT_EQ(g_App.frameCount, 0u);
  EXPECT_NE(screen->sound, nullptr);
  ASSERT_EQ(screen->sprites.size(), 4u);
  EXPECT_EQ(screen->sprites[0].vtx[0].colour, 0xFF4000E0u);
  EXPECT_EQ(screen->sprites[0].vtx[3].colour, 0xFF000000u);
  EXPECT_EQ(screen->sprites[2].vtx[0].colour, 0xFF000000u);
  EXPECT_EQ(screen->sprites[2].vtx[3].colour, 0xFF4000E0u);
  Frames(*screen, 100);
  EXPECT_EQ(screen->state, ERRAPP_SHOW);
  pointer.down = 0;
  Frame(*screen);
  Frame(*screen);
  EXPECT_EQ(screen->state, ERRAPP_LEAVE);
  EXPECT_EQ(host.fades.back().ms, 300u);
  Frames(*screen, 20);
  EXPECT_EQ(Requested(), MOD_TITLE);
  screen->Release();
  EXPECT_EQ(screen->sound, nullptr);
  EXPECT_EQ(host.optionWord, 0x13006u);
  screen.reset();
}

TEST_F(ErrorAppTest, WithoutTouchGoesStraightToTheTitleAfterLogging) {
  pointer.down = 0;
  ASSERT_TRUE(screen->Init());
  EXPECT_EQ(host.info.record.errorHistory[0].moduleAndCode & 0xFFFF, 18u);
  Frame(*screen);
  Frame(*screen);
  EXPECT_EQ(screen->state, ERRAPP_LEAVE);
  Frames(*screen, 20);
  EXPECT_EQ(Requested(), MOD_TITLE);
}

}  // namespace
