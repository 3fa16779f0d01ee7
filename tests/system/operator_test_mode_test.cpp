// The test mode on the injected clock with a scripted menu: what each command does to the
// record and the live state, the record and log pages, the volume check, the scent test, the
// input test, and the exit that saves.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound/sound_ids.h"
#include "operator_test_support.h"
#include "system/operator/test_menu.h"
#include "system/operator/test_mode.h"
#include "system/record/app_link.h"
#include "system/services/bookkeeping.h"
#include "system/services/cabinet_services.h"
#include "tests/support/scoped_globals.h"

namespace {

class TestModeTest : public optest::OperatorTest {
 protected:
  void SetUp() override {
    OperatorTest::SetUp();
    screen = std::make_unique<CMod_TestMode>(&g_App, 0);
    screen->id = MOD_TEST_MODE;
    ASSERT_TRUE(screen->Init());
    Frames(*screen, 3);  // into the menu state
    ASSERT_EQ(screen->state, TM_MENU);
  }
  void TearDown() override {
    if (screen) screen->Release();
    screen.reset();
    OperatorTest::TearDown();
  }
  // The menu returns these commands on the next frames, one each.
  void Choose(std::vector<int32_t> ids) {
    for (int32_t id : ids) {
      host.script.push_back(id);
      Frame(*screen);
    }
  }
  std::string PageTitle() const { return screen->textPage ? screen->textPage->title.text : ""; }

  // The cabinet's services, for the tests that reach the board: published until the fixture goes.
  void PublishServices() {
    services_ = std::make_unique<CCabinetServices>();
    publishedServices_.emplace(g_CabinetServices, services_.get());
  }

  ScopedAppLink appLink_;
  std::unique_ptr<CCabinetServices> services_;
  std::optional<ScopedGlobal<CCabinetServices*>> publishedServices_;
  std::unique_ptr<CMod_TestMode> screen;
};

TEST_F(TestModeTest, SwitchesOfTheFrameGoToTheMenu) {
  Frame(*screen, SW_SERVICE);
  Frame(*screen, SW_TOUCH);
  Frame(*screen, SW_TEST);
  const std::vector<uint32_t> tail(host.inputs.end() - 3, host.inputs.end());
  EXPECT_EQ(tail, (std::vector<uint32_t>{SW_SERVICE, SW_TOUCH, SW_TEST}));
  // Entry: the credit panel out, black at once, then the 300 ms fade in.
  EXPECT_EQ(host.slides, (std::vector<int32_t>{0}));
  ASSERT_GE(host.fades.size(), 2u);
  EXPECT_EQ(host.fades[0].ms, 0u);
  EXPECT_EQ(host.fades[1].ms, 300u);
}

TEST_F(TestModeTest, BookkeepingClearTwice) {
  KuruAllLog& r = host.info.record;
  r.total = 120, r.now = 17, r.lastTime = 9, r.before = 4;
  Choose({TM_CMD_CLEAR_BOOKKEEPING, TM_CMD_CLEAR_BOOKKEEPING});
  EXPECT_EQ(r.now, 0u);
  EXPECT_EQ(r.lastTime, 0u);
  EXPECT_EQ(r.before, 17u);
  EXPECT_EQ(r.total, 120u);
  EXPECT_EQ(host.backs, 2);
}

TEST_F(TestModeTest, DefaultsAndClearsTouchWhatTheySay) {
  KuruAllLog& r = host.info.record;
  struct Case {
    int32_t command;
    bool recordsCleared, difficultyReset, volumesReset, historyCleared;
  };
  const Case cases[] = {
      {TM_CMD_CLEAR_ALL, true, true, true, false},       {TM_CMD_SPEAKER_DEFAULTS, false, false, true, false},
      {TM_CMD_GAME_DEFAULTS, true, true, false, false},  {TM_CMD_CONFIG_DEFAULTS, false, true, false, false},
      {TM_CMD_CLEAR_RECORDS, true, false, false, false}, {TM_CMD_CLEAR_LOG, false, false, false, true},
  };
  for (const Case& c : cases) {
    r.scoreBlocks[3].score.sum = 50;
    r.difficulty = 2;
    r.seVolume = 4;
    r.errorHistory[0].moduleAndCode = 0x20009;
    r.now = 5;
    const int backs = host.backs;
    Choose({c.command});
    EXPECT_EQ(r.scoreBlocks[3].score.sum == 0, c.recordsCleared) << std::hex << c.command;
    EXPECT_EQ(r.difficulty == 1, c.difficultyReset) << std::hex << c.command;
    EXPECT_EQ(r.seVolume == 10, c.volumesReset) << std::hex << c.command;
    EXPECT_EQ(r.errorHistory[0].moduleAndCode == 0, c.historyCleared) << std::hex << c.command;
    EXPECT_EQ(r.now, 5u);
    EXPECT_EQ(host.backs, backs + 1);
  }
}

TEST_F(TestModeTest, ScorePagesStepThroughTheBlocks) {
  host.info.record.difficulty = 2;
  host.info.record.playTime = 4;  // block 14
  Choose({TM_CMD_SCORE});
  EXPECT_EQ(PageTitle(), "** LV: ( HARD ) - (300) sec **");
  Choose({TM_CMD_SCORE, TM_CMD_SCORE});
  EXPECT_EQ(screen->shownBlock, 1);
  EXPECT_EQ(PageTitle(), "** LV: ( EASY ) - (150) sec **");
  Choose({TM_CMD_SCORE_AVERAGE});
  EXPECT_EQ(screen->shownBlock, 14);
  ASSERT_NE(screen->textPage, nullptr);
  EXPECT_EQ(screen->textPage->lines[1].text, "KURUMARU \t 000.00/000");
  Choose({TM_CMD_RECORDS_EXIT});
  EXPECT_EQ(screen->textPage, nullptr);
  EXPECT_EQ(screen->shownCommand, 0);
}

TEST_F(TestModeTest, ViewLogWrapsAfterEightPagesAndAskingToClearStartsAgain) {
  for (int press = 1; press <= 9; ++press) {
    Choose({TM_CMD_VIEW_LOG});
    const std::string expected = "P(" + std::to_string((press - 1) % 8 + 1) + "/8)";
    EXPECT_NE(PageTitle().find(expected), std::string::npos) << press << ": " << PageTitle();
  }
  Choose({TM_CMD_CLEAR_LOG_ASK});
  EXPECT_EQ(screen->textPage, nullptr);
  Choose({TM_CMD_VIEW_LOG});
  EXPECT_NE(PageTitle().find("P(1/8)"), std::string::npos);
}

TEST_F(TestModeTest, VolumeCheckCyclesAndItsTextEmptiesAfterThreeSeconds) {
  const std::vector<uint32_t> shown = {1, 2, 3, 4, 1};
  for (uint32_t expected : shown) {
    Choose({TM_CMD_CHECK_VOLUME});
    EXPECT_EQ(host.info.checkVolumeDisplay, expected);
  }
  EXPECT_EQ(screen->volumeStep, 1);
  Frames(*screen, 3000 / 16 - 2);
  EXPECT_EQ(host.info.checkVolumeDisplay, 1u);
  Frames(*screen, 4);
  EXPECT_EQ(host.info.checkVolumeDisplay, 0u);
  EXPECT_EQ(screen->volumeStep, 1);  // the timer's end keeps the step
  EXPECT_EQ(VolumeCheckFor(0, true).sound, CLIP_VOLUME_CHECK_A);
  EXPECT_EQ(VolumeCheckFor(0, false).sound, CLIP_VOLUME_CHECK_B);
  EXPECT_EQ(VolumeCheckFor(1, true).clip, VolumeClip::Music);
  EXPECT_EQ(VolumeCheckFor(2, true).sound, SE_COIN);
  EXPECT_EQ(VolumeCheckFor(3, false).sound, CLIP_VOLUME_CHECK_DEMO_B);
}

TEST_F(TestModeTest, ScentTestRunsOnceAndEndsWhenTheSolenoidCloses) {
  PublishServices();
  Choose({TM_CMD_NIOI_TEST});
  EXPECT_EQ(host.info.scentOpen, 1);
  EXPECT_EQ(host.info.nioiTestDisplay, 1u);
  EXPECT_EQ(host.info.scentTimer.duration, 3000u);
  host.info.scentTimer.duration = 1234;
  Choose({TM_CMD_NIOI_TEST});
  EXPECT_EQ(host.info.scentTimer.duration, 1234u);
  host.info.scentOpen = 0;  // the resident module closed it
  Frame(*screen);
  EXPECT_EQ(screen->scentRunning, 0);
  EXPECT_EQ(host.info.nioiTestDisplay, 0u);
}

TEST_F(TestModeTest, IoTestOpensTheCoinsAndItsExitBlocksThem) {
  PublishServices();
  Choose({TM_CMD_IO_TEST});
  EXPECT_EQ(host.info.coinsBlocked, 0);
  EXPECT_TRUE(IsIoTestActive());
  Choose({TM_CMD_IO_TEST_EXIT});
  EXPECT_EQ(host.info.coinsBlocked, 1);
  EXPECT_FALSE(IsIoTestActive());
  EXPECT_EQ(host.backs, 1);
}

// Leaving by EXIT applies the volumes and saves; a failed save is error 17.
TEST_F(TestModeTest, ExitSavesAndFadesToTheTitle) {
  Choose({TM_CMD_EXIT});
  EXPECT_EQ(AppErrorCode(), ERR_SETTINGS_WRITE);  // no services: the save fails
  EXPECT_EQ(screen->nextState, TM_LEAVE);
  Frame(*screen);
  EXPECT_EQ(host.fades.back().colour, 0xFF000000u);
  EXPECT_EQ(host.fades.back().ms, 300u);
  EXPECT_EQ(Requested(), 0);
  Frames(*screen, 20);
  EXPECT_EQ(Requested(), MOD_TITLE);
}

// After its work a command leaves the menu on its page, takes it back a page, or also has it
// read the record anew: the clears and defaults go back and re-read, the exits of the pages only
// go back, and the volume check and the scent test re-read for their status texts.
TEST_F(TestModeTest, EachCommandLeavesTheMenuWhereItBelongs) {
  struct Case {
    int32_t command;
    int backs, resets;
  };
  const Case cases[] = {
      {TM_CMD_CLEAR_ALL, 1, 1},         {TM_CMD_CLEAR_BOOKKEEPING, 1, 1}, {TM_CMD_SPEAKER_DEFAULTS, 1, 1},
      {TM_CMD_GAME_DEFAULTS, 1, 1},     {TM_CMD_CONFIG_DEFAULTS, 1, 1},   {TM_CMD_CLEAR_RECORDS, 1, 1},
      {TM_CMD_CLEAR_LOG, 1, 1},         {TM_CMD_LOG_EXIT, 1, 0},          {TM_CMD_RECORDS_EXIT, 1, 0},
      {TM_CMD_SCORE, 0, 0},             {TM_CMD_SCORE_AVERAGE, 0, 0},     {TM_CMD_SCORE_LOG, 0, 0},
      {TM_CMD_CLEAR_RECORDS_ASK, 0, 0}, {TM_CMD_CLEAR_LOG_ASK, 0, 0},     {TM_CMD_VIEW_LOG, 0, 0},
      {TM_CMD_CHECK_VOLUME, 0, 1},      {TM_CMD_NIOI_TEST, 0, 1},         {TM_CMD_IO_TEST, 0, 0},
      {TM_CMD_IO_TEST_EXIT, 1, 0},      {0, 0, 0},
  };
  for (const Case& c : cases) {
    const int backs = host.backs, resets = host.resets;
    screen->OnCommand(c.command);
    EXPECT_EQ(host.backs - backs, c.backs) << std::hex << c.command;
    EXPECT_EQ(host.resets - resets, c.resets) << std::hex << c.command;
  }
}

TEST_F(TestModeTest, CommandsWithoutResidentModuleAreSkipped) {
  bindings.System().operatorHost = SystemBindings().operatorHost;  // the resident module's: not running
  host.info.record.now = 3;
  screen->OnCommand(TM_CMD_CLEAR_BOOKKEEPING);
  screen->OnCommand(TM_CMD_EXIT);
  EXPECT_EQ(host.info.record.now, 3u);
  EXPECT_NE(screen->nextState, TM_LEAVE);
}

}  // namespace
