// The resident module's frame rules (switches, credits, the operating-seconds counter) on the
// injected clock, and its start-up against the cabinet services.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "board_peer.h"
#include "qr_test_support.h"
#include "engine/app/app.h"
#include "engine/geometry/colour.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "store_test_support.h"
#include "system/record/app_link.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_link.h"
#include "system/resident/resident_overlays.h"
#include "system/resident/resident_panels.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"
#include "system/services/services_link.h"
#include "tests/support/plain_module_factory.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace {

// A resident module, not yet initialised, owned by the application as at start.
CMod_ResourceInst* MakeResidentModule() {
  auto module = std::make_unique<CMod_ResourceInst>(&g_App);
  CMod_ResourceInst* raw = module.get();
  g_App.resident = std::move(module);
  return raw;
}

// A resident module that has not run its Init, beside a module controller and an unopened
// services container whose board fields stand for the switches and coins.
class ResidentUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bindings_.Engine().modules = &modules_;
    g_App.control = std::make_unique<CMyControlModule>();
    Control().currentId = MOD_TITLE;
    module_ = MakeResidentModule();
    PublishResidentSysInfo(module_);
  }
  void TearDown() override {
    g_App.resident.reset();
    g_App.control.reset();
  }
  void Frame(uint32_t ms = 16) {
    plat::testclock::Advance(ms);
    module_->Update();
  }
  // The switches' levels, changed as the board's poll thread changes them.
  void Hold(uint8_t test, uint8_t service, uint8_t touch) {
    CoinShooterGame& board = services_.board;
    auto set = [](BoardSwitch& sw, uint8_t down) {
      if (down && !sw.Down()) sw.Press();
      if (!down && sw.Down()) sw.Release();
    };
    set(board.testSwitch, test);
    set(board.serviceSwitch, service);
    set(board.touchSwitch, touch);
  }
  void Press(uint8_t test, uint8_t service) {
    Hold(test, service, 0);
    Frame();
    Hold(0, 0, 0);
    Frame();
  }
  int32_t Requested() const { return g_App.control->HasPending() ? g_App.control->nextId : 0; }
  CMyControlModule& Control() { return *g_App.control; }

  ScopedTestClock clock_{1000};
  ScopedAppLink appLink_;
  PlainModuleFactory modules_;
  ScopedBindings bindings_;
  CCabinetServices services_;
  ScopedGlobal<CCabinetServices*> publishedServices_{g_CabinetServices, &services_};
  CMod_ResourceInst* module_ = nullptr;
};

TEST_F(ResidentUpdateTest, TestSwitchBlocksCoinsAndOpensTestModeButNotFromItself) {
  Press(1, 0);
  EXPECT_EQ(Requested(), MOD_TEST_MODE);
  EXPECT_EQ(module_->coinsBlocked, 1);

  Control().pending.reset();
  Control().currentId = MOD_TEST_MODE;
  Press(1, 0);
  EXPECT_EQ(Requested(), 0);
  // The test mode reads the frame copies itself.
  Hold(1, 0, 0);
  Frame();
  EXPECT_EQ(module_->pressedThisFrame, SW_TEST);
}

// The board reports presses while the game is busy between two frames: each press still
// reaches the screen at a frame of its own, and its release at the frame after.
TEST_F(ResidentUpdateTest, PressesBetweenTwoFramesAreEachSeenInTurn) {
  // A TEST press and release at the title: the test mode opens all the same.
  Hold(1, 0, 0);
  Hold(0, 0, 0);
  Frame();
  EXPECT_EQ(Requested(), MOD_TEST_MODE);
  Frame();
  EXPECT_EQ(module_->releasedThisFrame, SW_TEST);

  // In the test mode, which reads the frame copies: two whole presses of TEST and SERVICE and
  // a third TEST press still held, all before the next frame.
  Control().pending.reset();
  Control().currentId = MOD_TEST_MODE;
  for (int i = 0; i < 2; ++i) {
    Hold(1, 1, 0);
    Hold(0, 0, 0);
  }
  Hold(1, 0, 0);
  const uint32_t both = SW_TEST | SW_SERVICE;
  struct Seen {
    uint32_t pressed, released, level;
  } frames[] = {
      {both, 0, both}, {0, both, 0}, {both, 0, both}, {0, both, 0}, {SW_TEST, 0, SW_TEST}, {0, 0, SW_TEST},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    Frame();
    EXPECT_EQ(module_->pressedThisFrame, frames[f].pressed) << "frame " << f;
    EXPECT_EQ(module_->releasedThisFrame, frames[f].released) << "frame " << f;
    EXPECT_EQ(module_->levelThisFrame, frames[f].level) << "frame " << f;
  }
  EXPECT_EQ(module_->testDown, 1u);
  EXPECT_EQ(module_->serviceDown, 0u);
}

TEST_F(ResidentUpdateTest, ServiceGivesOnePlayOnlyWithoutCreditsAndWithCoinsAccepted) {
  Press(0, 1);
  EXPECT_EQ(module_->credits, 10u);
  EXPECT_EQ(module_->coinsBlocked, 1);
  EXPECT_EQ(module_->creditPanel.Digit(), 1);

  struct Case {
    const char* why;
    uint32_t credits;
    uint8_t blocked;
  } cases[] = {{"pressed again at once: coins are blocked", 10, 1},
               {"credits standing", 5, 0},
               {"no credits but coins blocked", 0, 1}};
  for (const Case& c : cases) {
    module_->credits = c.credits;
    module_->coinsBlocked = c.blocked;
    Press(0, 1);
    EXPECT_EQ(module_->credits, c.credits) << c.why;
  }
  EXPECT_EQ(Requested(), 0);
}

TEST_F(ResidentUpdateTest, TouchSwitchHeldAloneThreeSecondsOpensAdjustMode) {
  Hold(0, 0, 1);
  Frame();  // the hold starts here
  for (int t = 16; t <= 2992; t += 16) Frame();
  EXPECT_EQ(Requested(), 0);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Requested(), MOD_ADJUST_MODE);
}

TEST_F(ResidentUpdateTest, TouchSwitchWithServiceNeverAndReleaseRestartsTheHold) {
  module_->credits = 10;  // SERVICE gives nothing here
  Hold(0, 1, 1);
  for (int t = 0; t < 5000; t += 16) Frame();
  EXPECT_EQ(Requested(), 0);

  Hold(0, 0, 1);
  for (int t = 0; t < 2900; t += 16) Frame();
  Hold(0, 0, 0);
  Frame();
  Hold(0, 0, 1);
  for (int t = 0; t < 2900; t += 16) Frame();
  EXPECT_EQ(Requested(), 0) << "3 s counted across the release";
  for (int t = 0; t < 200; t += 16) Frame();
  EXPECT_EQ(Requested(), MOD_ADJUST_MODE);
}

TEST_F(ResidentUpdateTest, CoinBecomesOnePlayOfCreditsAndTheDigitShowsPlays) {
  module_->lastNow = module_->record.now;
  services_.board.coinEvents = 1;
  Frame();
  EXPECT_EQ(module_->record.now, 1u);
  EXPECT_EQ(module_->credits, 10u);
  EXPECT_EQ(module_->creditPanel.Digit(), 1);
  EXPECT_EQ(module_->coinsBlocked, 1);

  struct Case {
    uint32_t credits;
    int32_t digit;
  } cases[] = {{0, 0}, {9, 0}, {25, 2}, {90, 9}, {95, 9}, {1000, 9}};
  for (const Case& c : cases) {
    module_->creditPanel.ShowCredits(c.credits);
    EXPECT_EQ(module_->creditPanel.Digit(), c.digit) << c.credits;
  }

  module_->credits = 25;
  EXPECT_TRUE(module_->SpendCredit());
  EXPECT_EQ(module_->credits, 15u);
  EXPECT_EQ(module_->creditPanel.Digit(), 1);
  EXPECT_TRUE(module_->SpendCredit());
  EXPECT_FALSE(module_->SpendCredit());
  EXPECT_EQ(module_->credits, 5u);
}

// Counted coins reach the bookkeeping files at the next frame, at most once a second while
// coins keep coming.
TEST_F(ResidentUpdateTest, CountedCoinsAreSavedAtTheNextFrameAtMostOnceASecond) {
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brg_coin_save_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  services_.store.Bind(&module_->record, sizeof(KuruAllLog));
  ASSERT_EQ(services_.store.Init(), kStatusOk);
  ASSERT_EQ(services_.store.Load(), kStatusOk);
  module_->lastNow = module_->record.now;
  auto totalOnDisk = [] {
    const std::vector<uint8_t> file = storetest::ReadBytes("_KuruLog_M.log");
    uint32_t total = 0;
    if (file.size() >= offsetof(KuruAllLog, total) + 4) std::memcpy(&total, file.data() + offsetof(KuruAllLog, total), 4);
    return total;
  };

  services_.board.coinEvents = 1;
  Frame();
  EXPECT_EQ(module_->record.total, 1u);
  EXPECT_EQ(totalOnDisk(), 0u) << "counted this frame, saved at the next";
  Frame();
  EXPECT_EQ(totalOnDisk(), 1u);

  services_.board.coinEvents = 1;
  Frame(100);
  Frame();
  EXPECT_EQ(totalOnDisk(), 1u) << "a second coin within the second waits";
  Frame(868);
  EXPECT_EQ(totalOnDisk(), 1u);
  Frame();
  EXPECT_EQ(totalOnDisk(), 2u) << "saved once the second is over";
  Frame(5000);
  EXPECT_EQ(totalOnDisk(), 2u);
  EXPECT_FALSE(g_App.IsError());

  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

TEST_F(ResidentUpdateTest, OperatingSecondsGrowAtMostOnePerFrameAndAStallCountsOneStep) {
  module_->record.operatingSeconds = 100;
  for (int i = 0; i < 62; ++i) Frame();  // 992 ms
  EXPECT_EQ(module_->record.operatingSeconds, 100u);
  Frame();                                // 1,008 ms
  EXPECT_EQ(module_->record.operatingSeconds, 101u);
  EXPECT_EQ(module_->secondsAccumulator, 8u);

  Frame(5000);  // the frame clock counts a long gap as one step
  EXPECT_EQ(module_->record.operatingSeconds, 101u);
  module_->secondsAccumulator = 2990;
  Frame();
  EXPECT_EQ(module_->record.operatingSeconds, 102u) << "one second a frame at most";
  EXPECT_EQ(module_->secondsAccumulator, 2006u);
}

TEST_F(ResidentUpdateTest, CreditPanelInAutomaticModeFollowsTheCredits) {
  CreditPanel& panel = module_->creditPanel;
  panel.in = panel.visible = 1;
  SlideCreditPanel(kCreditPanelAuto, true);
  EXPECT_EQ(panel.in, 0);
  EXPECT_EQ(panel.targetX, 300.0f);
  EXPECT_EQ(panel.targetColour, 0u);
  EXPECT_EQ(panel.mode, kCreditPanelAuto);
  // The slide out is still drawn; it must not keep the next coin's panel away.
  EXPECT_EQ(panel.visible, 1);
  panel.Update(600);

  module_->lastNow = module_->record.now;
  services_.board.coinEvents = 1;
  Frame();
  EXPECT_EQ(panel.in, 1);
  EXPECT_EQ(panel.visible, 1);
  EXPECT_EQ(panel.targetX, 0.0f);
  EXPECT_EQ(panel.targetColour, 0xFFFFFFFFu);
  EXPECT_EQ(panel.mode, kCreditPanelAuto);
}

TEST_F(ResidentUpdateTest, CreditPanelSlidesOutToTheRightOverHalfASecond) {
  CreditPanel& panel = module_->creditPanel;
  panel.in = panel.visible = 1;
  panel.ApplyPosition(0, 0, kWhite);
  const float home = panel.picture.dest.x;
  SlideCreditPanel(kCreditPanelOut, true);
  EXPECT_EQ(panel.picture.dest.x, home) << "the slide starts at the panel's place";
  panel.Update(250);
  EXPECT_EQ(panel.picture.dest.x, home + 150);
  panel.Update(250);
  EXPECT_EQ(panel.picture.dest.x, home + 300);
  EXPECT_TRUE(panel.IsActive()) << "a step landing on the end idles on the next";
  panel.Update(16);
  EXPECT_FALSE(panel.IsActive());

  SlideCreditPanel(kCreditPanelIn, true);
  EXPECT_EQ(panel.picture.dest.x, home + 300) << "in comes from the right";
  panel.Update(500);
  EXPECT_EQ(panel.picture.dest.x, home);
}

// The on-screen switch panel at (974, 20): coin, TEST, SERVICE and touch-panel switch buttons.
class ResidentSwitchPanelTest : public ResidentUpdateTest {
 protected:
  void SetUp() override {
    ResidentUpdateTest::SetUp();
    module_->optionWord = OPT_SWITCH_PANEL;
    ASSERT_TRUE(LoadSwitchPanel(module_->switchPanel));
  }
  void Tap(int32_t x, int32_t y) {
    pointer_ = DSPointerState{};
    pointer_.x = x;
    pointer_.y = y;
    pointer_.down = pointer_.pressed = 1;
    Frame();
    pointer_.down = pointer_.pressed = 0;
    Frame();
  }
  DSPointerState pointer_;
  ScopedGlobal<DSPointerState*> publishedPointer_{g_Pointer, &pointer_};
};

TEST_F(ResidentSwitchPanelTest, ButtonsActAsTheCabinetSwitches) {
  struct Case {
    int32_t x, y;
    int32_t requested;
  };
  const Case cases[] = {
      {974 + 20, 20 + 52 + 20, MOD_TEST_MODE},
      {974 + 20, 20 + 142 + 20, MOD_ADJUST_MODE},
  };
  for (const Case& c : cases) {
    Control().pending.reset();
    Control().nextId = MOD_TITLE;
    Tap(c.x, c.y);
    EXPECT_EQ(Requested(), c.requested) << c.y;
  }

  // SERVICE on the panel is a whole press within a frame: one play, coins blocked.
  Control().pending.reset();
  module_->coinsBlocked = 0;
  module_->credits = 0;
  pointer_ = DSPointerState{};
  pointer_.x = 974 + 20;
  pointer_.y = 20 + 97 + 20;
  pointer_.down = 1;
  Frame();
  EXPECT_EQ(module_->credits, 10u);
  EXPECT_EQ(module_->coinsBlocked, 1);
  EXPECT_EQ(pointer_.down, 0u) << "the screen below does not see the tap";
  EXPECT_EQ(module_->switchLevel, 0u);
}

TEST_F(ResidentSwitchPanelTest, CoinButtonCountsACoinOnlyWhileCoinsAreAccepted) {
  ShowCoinButtonBlocked(true);
  const uint32_t before = module_->record.now;
  Tap(974 + 20, 20 + 20);
  EXPECT_EQ(module_->record.now, before) << "disabled while coins are blocked";
  ShowCoinButtonBlocked(false);
  Tap(974 + 20, 20 + 20);
  EXPECT_EQ(module_->record.now, before + 1);
}

TEST_F(ResidentUpdateTest, ScreenFadeRunsOnTheClock) {
  FadeScreenTo(kBlack, 0);
  EXPECT_FALSE(IsScreenFading());
  FadeScreenClear(300);
  EXPECT_TRUE(IsScreenFading());
  EXPECT_EQ(module_->fade.targetColour, 0x00000000u);
  for (int t = 0; t < 288; t += 16) {
    plat::testclock::Advance(16);
    module_->fade.Draw();
  }
  EXPECT_TRUE(IsScreenFading());
  plat::testclock::Advance(16);
  module_->fade.Draw();
  EXPECT_FALSE(IsScreenFading());

  // From a clear screen the fade keeps the new colour's tint.
  FadeScreenTo(kWhite, 400);
  EXPECT_EQ(module_->fade.startColour, 0x00FFFFFFu);
  FadeScreenTo(kWhite, 400);
  EXPECT_TRUE(IsScreenFading()) << "mid-fade the start is the colour on screen";
  const std::unique_ptr<CMyModuleBase> away = std::move(g_App.resident);
  EXPECT_FALSE(IsScreenFading());
  EXPECT_EQ(GetSeGain(), 1.0f);
  EXPECT_TRUE(GetSharedTexture(0).Empty());
}

TEST(ResidentServicesError, StartCodesMapToApplicationErrors) {
  struct Case {
    int32_t start, app;
  } cases[] = {{SVC_FAIL_RECORD, ERR_SYSTEM_CREATE},
               {SVC_FAIL_BOARD, ERR_COIN_SHOOTER_INIT},
               {SVC_FAIL_LOAD, ERR_SETTINGS_READ},
               {SVC_FAIL_SAVE, ERR_SETTINGS_WRITE},
               {2, ERR_EXCEPTION}};
  for (const Case& c : cases) EXPECT_EQ(CMod_ResourceInst::ServicesErrorFor(c.start), c.app) << c.start;
}

// The start-up in a scratch cabinet folder, and the shut-down's save as the application runs it.
class ResidentInitTest : public storetest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The resident module's own links, as the program binds them.
    bindings_.Engine().resident = &residentLink_;
    bindings_.Engine().dataFiles = &residentDataFiles_;
    bindings_.System().services = &residentServices_;
  }
  void TearDown() override {
    g_App.resident.reset();
    ReleaseCabinetServices();
    plat::SetSerialPortPath("COM3", "");
    ScratchDirTest::TearDown();
  }
  // What the application does on its way out after an error.
  void ShutDown() {
    if (g_App.IsError()) {
      IResidentLink* link = bindings_.Engine().resident;
      link->PushErrorHistory(g_App.errorCode);
      if (link->SaveBookkeeping() < 0) g_App.SetError(ERR_SETTINGS_WRITE);
    }
    module_->Release();
    g_App.resident.reset();
  }
  static std::vector<uint8_t> FileOf(const KuruAllLog& r) {
    std::vector<uint8_t> file(3 * 8480, 0);
    for (int c = 0; c < 3; ++c) std::memcpy(file.data() + c * 8480, &r, sizeof r);
    return file;
  }
  static KuruAllLog RecordIn(const std::vector<uint8_t>& file) {
    KuruAllLog r;
    std::memcpy(&r, file.data(), sizeof r);
    return r;
  }

  ScopedAppLink appLink_;
  ResidentLink residentLink_;
  ResidentDataFiles residentDataFiles_;
  ResidentServicesLink residentServices_;
  ScopedBindings bindings_;
  CMod_ResourceInst* module_ = nullptr;
};

TEST_F(ResidentInitTest, NoBoardEndsWithError12AndLeavesTheFilesByteIdentical) {
  KuruAllLog history;
  ResetRecord(history);
  history.bootCount = 41;
  history.now = 7;
  storetest::WriteBytes(dir_ / "_KuruLog_M.log", FileOf(history));
  storetest::WriteBytes(dir_ / "_KuruLog_B.log", FileOf(history));
  plat::SetSerialPortPath("COM3", (dir_ / "no-such-tty").string());

  module_ = MakeResidentModule();
  ASSERT_TRUE(bindings_.Engine().resident);
  EXPECT_FALSE(module_->Init());
  EXPECT_EQ(g_App.errorCode, ERR_COIN_SHOOTER_INIT);
  // The test-menu build's defaults are in place, not the files' contents.
  EXPECT_EQ(module_->record.masterVolume, 10);
  ShutDown();
  EXPECT_EQ(g_App.errorCode, ERR_COIN_SHOOTER_INIT) << "nothing to save is not a failed save";
  EXPECT_EQ(storetest::ReadBytes(dir_ / "_KuruLog_M.log"), FileOf(history));
  EXPECT_EQ(storetest::ReadBytes(dir_ / "_KuruLog_B.log"), FileOf(history));
  EXPECT_EQ(ResourceInst(), nullptr);
  EXPECT_EQ(g_CabinetServices, nullptr);
}

// A resident module the application does not own starts nothing: the application's stays the
// one the system reaches.
TEST_F(ResidentInitTest, OnlyTheApplicationsOwnModuleStarts) {
  module_ = MakeResidentModule();
  CMod_ResourceInst other(&g_App);
  EXPECT_FALSE(other.Init());
  EXPECT_EQ(ResourceInst(), module_);
  EXPECT_NE(ResidentSysInfo(), &other);
  EXPECT_EQ(g_CabinetServices, nullptr) << "the second module opened no services";
}

TEST_F(ResidentInitTest, TheQrLimitOfTheListImportSurvivesTheSecondLoad) {
  plat::testclock::Uninstall();  // the board's threads run on the real clock
  KuruAllLog history;
  ResetRecord(history);
  ApplyStartDefaults(history);
  history.qrIssued = 2;
  history.qrLimit = 5;
  storetest::WriteBytes(dir_ / "_KuruLog_M.log", FileOf(history));
  storetest::WriteBytes(dir_ / "_KuruLog_B.log", FileOf(history));
  // The stored list now holds nine entries; it is not a new list, so nothing is saved by the
  // import itself.
  class NineEntries : public IServicesLink {
   public:
    bool ImportRentalQrList(uint32_t& count) override {
      count = 9;
      return false;
    }
    void ShowCoinBlock(bool blocked) override { ShowCoinButtonBlocked(blocked); }
  } nineEntries;
  ScopedBindings scope;  // gone before nineEntries
  scope.System().services = &nineEntries;
  boardtest::BoardPeer peer;

  module_ = MakeResidentModule();
  EXPECT_FALSE(module_->Init());  // no sound pack here: the start-up stops after the record
  EXPECT_EQ(module_->record.qrLimit, 9u);
  EXPECT_EQ(module_->record.qrIssued, 2u) << "an old list keeps its issued count";
  EXPECT_EQ(RecordIn(storetest::ReadBytes(dir_ / "_KuruLog_M.log")).qrLimit, 9u);
}

// A campaign picture over the import's size limit, stored before the import checked its size, does
// not load (error 9), and its size is read from its header: decoding the 8192 x 8192 pixels of
// this 49 KB picture took gigabytes and most of a minute at every start.
TEST_F(ResidentInitTest, StoredCampaignPictureOverTheSizeLimitIsRefusedFromItsHeader) {
  plat::testclock::Uninstall();  // the board's threads run on the real clock
  const std::filesystem::path kit = BRG_BINARY_DIR "/cabinet/d/BRGAME";
  ASSERT_TRUE(std::filesystem::exists(kit / "hxdata" / "data.bin"))
      << "no generated cabinet folder in " << kit << ": build the cabinet target";
  std::filesystem::create_directory_symlink(kit / "hxdata", dir_ / "hxdata");
  std::filesystem::create_directories(dir_ / "Media" / "CAMPAIGN");
  qrtest::WriteText(dir_ / "Media" / "CAMPAIGN" / "campaign01.bmp", qrtest::PicOf(8192, 8192));
  std::filesystem::copy(kit / "Media" / "CAMPAIGN" / "campaign02.bmp", dir_ / "Media" / "CAMPAIGN");
  boardtest::BoardPeer peer;

  module_ = MakeResidentModule();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(module_->Init());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_App.errorCode, ERR_DATA_SETUP_INIT);
  EXPECT_NE(said.find("cannot load Media\\CAMPAIGN\\campaign01.bmp: 8192 x 8192 pixels, over the limit of 2048 x 2048"),
            std::string::npos)
      << said;
}

TEST_F(ResidentInitTest, MissingSoundPackEndsWithError9AfterTheRecordIsLoadedAndSaved) {
  plat::testclock::Uninstall();  // the board's threads run on the real clock
  KuruAllLog history;
  ResetRecord(history);
  ApplyStartDefaults(history);
  history.bootCount = 41;
  history.now = 7;
  history.masterVolume = 3;
  storetest::WriteBytes(dir_ / "_KuruLog_M.log", FileOf(history));
  storetest::WriteBytes(dir_ / "_KuruLog_B.log", FileOf(history));
  boardtest::BoardPeer peer;

  module_ = MakeResidentModule();
  EXPECT_FALSE(module_->Init());
  EXPECT_EQ(g_App.errorCode, ERR_DATA_SETUP_INIT);
  EXPECT_EQ(module_->record.masterVolume, 3) << "the files are loaded over the defaults";
  EXPECT_EQ(module_->record.bootCount, 42u);
  EXPECT_EQ(module_->lastNow, 7u) << "coins of earlier runs give no credit";
  EXPECT_EQ(module_->coinsBlocked, 1);
  EXPECT_EQ(RecordIn(storetest::ReadBytes(dir_ / "_KuruLog_M.log")).bootCount, 42u);

  g_App.sceneId = 0;
  g_App.frameCount = 5;
  ShutDown();
  EXPECT_EQ(g_App.errorCode, ERR_DATA_SETUP_INIT);
  for (const char* name : {"_KuruLog_M.log", "_KuruLog_B.log"}) {
    const KuruAllLog saved = RecordIn(storetest::ReadBytes(dir_ / name));
    EXPECT_EQ(saved.errorHistory[0].moduleAndCode, uint32_t{ERR_DATA_SETUP_INIT}) << name;
    EXPECT_EQ(saved.errorHistory[0].bootCount, 42u) << name;
    EXPECT_EQ(saved.errorHistory[0].framesInModule, 5u) << name;
  }
}

}  // namespace
