/*
 * Exercises the cabinet services against a BoardPeer that plays the board's side of the serial
 * link, and also tests the coin, scent and error helpers on their own. The fixture publishes a
 * resident record with the start defaults. StartOnPeer starts the services and consumes the
 * opening frame. Each call to g_CabinetServices->Update acts as one window-thread frame and moves
 * what the board thread gathered into info_. Teardown releases the services before the record is
 * unpublished and the peer goes away, and the frames the board receives are checked by their text
 * and by count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "board_peer.h"
#include "engine/app/app.h"
#include "store_test_support.h"
#include "system/record/app_link.h"
#include "system/record/sys_info.h"
#include "system/services/bookkeeping.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"
#include "system/services/services_link.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace {

using boardtest::WaitFor;
using Frames = std::vector<std::string>;

// A resident module's system information with the start defaults, in a scratch directory.
class ServicesTest : public storetest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    plat::testclock::Uninstall();  // the board's threads run on the real clock
    ApplyStartDefaults(info_.record);
    PublishResidentSysInfo(&info_);
  }
  void TearDown() override {
    // Releasing first ends the services while the record they write into and the peer they talk to
    // both still exist.
    ReleaseCabinetServices();
    PublishResidentSysInfo(nullptr);
    peer_.reset();
    ScratchDirTest::TearDown();
  }
  void StartOnPeer() {
    peer_ = std::make_unique<boardtest::BoardPeer>();
    int32_t code = 1;
    ASSERT_TRUE(StartCabinetServices(code));
    // The peer must see exactly one frame, %160, before any test traffic, so later reads start
    // from a known point.
    ASSERT_EQ(peer_->ReadFrameTexts(1), Frames{"%160"});
    // The opening command may still count as in flight just after the peer read it.
    ASSERT_TRUE(WaitFor([] { return !g_IoBoard.load()->IsSendPending(); }));
  }
  // Runs window-thread frames until the condition holds (bounded).
  bool FramesUntil(const std::function<bool()>& done) {
    // Each poll runs one frame before testing, so the condition sees the latches as that frame
    // left them.
    return WaitFor([&] {
      g_CabinetServices->Update();
      return done();
    });
  }

  // Member order matters here: appLink_ is built before info_ and torn down after it, and peer_,
  // declared last, would go first, although TearDown already resets it.
  ScopedAppLink appLink_;
  PLX_SYSInfo info_;
  std::unique_ptr<boardtest::BoardPeer> peer_;
};

TEST_F(ServicesTest, StartFailsWithRecordCodeWithoutResidentAndOnlyOnce) {
  PublishResidentSysInfo(nullptr);
  int32_t code = 1;
  // With no resident record the start reports SVC_FAIL_RECORD. The second call shows a start is
  // attempted only once: it neither touches code nor replaces the published instance.
  EXPECT_FALSE(StartCabinetServices(code));
  EXPECT_EQ(code, SVC_FAIL_RECORD);
  CCabinetServices* first = g_CabinetServices;
  ASSERT_NE(first, nullptr);  // stays published until released
  code = 99;
  EXPECT_FALSE(StartCabinetServices(code));
  EXPECT_EQ(code, 99);
  EXPECT_EQ(g_CabinetServices, first);
}

TEST_F(ServicesTest, MissingBoardStopsStartAndTheFilesStayByteIdentical) {
  KuruAllLog history;
  ResetRecord(history);
  history.total = 1234;
  history.now = 77;
  std::vector<uint8_t> file(25440, 0);
  // Each of the three copies sits at a multiple of 8480 in a 25440-byte file, the layout the store
  // reads, so the byte comparisons at the end show that no save rewrote either file.
  for (int c = 0; c < 3; ++c) std::memcpy(file.data() + c * 8480, &history, sizeof history);
  storetest::WriteBytes(dir_ / "_KuruLog_M.log", file);
  storetest::WriteBytes(dir_ / "_KuruLog_B.log", file);

  plat::SetSerialPortPath("COM3", "/nonexistent/brg-tty");
  plat::testclock::Install(0);
  int32_t code = 1;
  EXPECT_FALSE(StartCabinetServices(code));
  // The board's port path leads nowhere, so opening the link fails and the start reports
  // SVC_FAIL_BOARD.
  EXPECT_EQ(code, SVC_FAIL_BOARD);
  // The shut-down saves find a record that was never loaded and write nothing; that is not a
  // failed save, so error 12 is not replaced by 17.
  ReportAppError(ERR_COIN_SHOOTER_INIT);
  PushErrorHistory(ERR_COIN_SHOOTER_INIT, info_.record, 0, 0);
  SaveSettings();
  EXPECT_EQ(AppErrorCode(), ERR_COIN_SHOOTER_INIT);
  ReleaseCabinetServices();
  plat::testclock::Uninstall();
  plat::SetSerialPortPath("COM3", "");
  EXPECT_EQ(storetest::ReadBytes(dir_ / "_KuruLog_M.log"), file);
  EXPECT_EQ(storetest::ReadBytes(dir_ / "_KuruLog_B.log"), file);
}

TEST_F(ServicesTest, ThreeCoinsInOneFrameCountThreePlaysAndBlockOnce) {
  StartOnPeer();
  peer_->Send("#EF #FF #EF #FF #EF #FF ");
  // Waiting on the board thread's coinEvents counter makes sure all three events have arrived
  // before the single Update that follows, so one frame handles all of them.
  ASSERT_TRUE(WaitFor([&] { return g_CabinetServices->board.coinEvents.load() == 3; }));
  g_CabinetServices->Update();
  EXPECT_EQ(info_.record.total, 3u);
  EXPECT_EQ(info_.record.now, 3u);
  // Three plays in one frame still raise the block only once.
  EXPECT_EQ(info_.coinsBlocked, 1);
  // Credits are preset to 5, so the result shows they are set from the plays (3 × 10 = 30) and are
  // not added to the old value.
  info_.credits = 5;
  EXPECT_EQ(info_.UpdateCredits(), 3u);
  EXPECT_EQ(info_.credits, 30u);

  // Twenty frames, each waiting until no send is pending, give every queued frame its chance to go
  // out before the peer is read.
  for (int f = 0; f < 20; ++f) {
    g_CabinetServices->Update();
    WaitFor([&] { return !g_CabinetServices->board.IsSendPending(); });
  }
  // One block and three meter pulses, then nothing more.
  Frames frames = peer_->ReadFrameTexts(7);
  // An extra short read must find nothing, so the seven frames are everything that was sent.
  for (const auto& f : peer_->ReadFrameTexts(1, 200)) frames.push_back(f);
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "%140"), 1);
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "%151"), 3);
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "%150"), 3);
  EXPECT_EQ(frames.size(), 7u);
}

TEST_F(ServicesTest, CoinBlockIsSentOnceUnlessForced) {
  StartOnPeer();
  auto runFrames = [&] {
    for (int f = 0; f < 7; ++f) {
      g_CabinetServices->Update();
      WaitFor([&] { return !g_CabinetServices->board.IsSendPending(); });
    }
  };
  // Trace: the first unforced request sends %140 and the repeat with the same state sends nothing.
  // The forced one sends %140 again, and clearing sends %141, which leaves coinBlockMirror at 0.
  SetCoinBlock(true, false);
  runFrames();
  SetCoinBlock(true, false);
  runFrames();
  EXPECT_EQ(peer_->ReadFrameTexts(1), Frames{"%140"});
  EXPECT_TRUE(peer_->ReadFrameTexts(1, 200).empty());
  SetCoinBlock(true, true);
  runFrames();
  SetCoinBlock(false, false);
  runFrames();
  EXPECT_EQ(peer_->ReadFrameTexts(2), (Frames{"%140", "%141"}));
  EXPECT_EQ(g_CabinetServices->coinBlockMirror, 0);
}

TEST_F(ServicesTest, SwitchLatchesAccumulateUntilTaken) {
  StartOnPeer();
  peer_->Send("#FB ");  // TEST down
  // The pressed and released bits stay set after the switch goes back up, while testDown is 0 once
  // the level is clear again.
  ASSERT_TRUE(FramesUntil([&] { return info_.switchLevel == SW_TEST; }));
  peer_->Send("#FF ");
  ASSERT_TRUE(FramesUntil([&] { return info_.switchLevel == 0; }));
  EXPECT_EQ(info_.switchPressed, SW_TEST);
  EXPECT_EQ(info_.switchReleased, SW_TEST);
  EXPECT_EQ(info_.testDown, 0u);
  peer_->Send("#F5 ");  // SERVICE and the touch-panel switch
  ASSERT_TRUE(FramesUntil([&] { return info_.switchLevel == (SW_SERVICE | SW_TOUCH); }));
  EXPECT_EQ(info_.serviceDown, 1u);
  EXPECT_EQ(info_.touchSwitchDown, 1u);
}

// The game may be busy while the board reports a whole press: the press still reaches the
// latches at the next frame, and its release at the frame after.
TEST_F(ServicesTest, PressAndReleaseBetweenTwoFramesAreTakenInTurn) {
  StartOnPeer();
  CoinShooterGame& board = g_CabinetServices->board;
  peer_->Send("#FB #FF #FD ");  // TEST down and up, then SERVICE down, before any frame
  // Waiting until the board thread has seen SERVICE down means all three reports are in before the
  // first frame.
  ASSERT_TRUE(WaitFor([&] { return board.serviceSwitch.Down() == 1; }));
  g_CabinetServices->Update();
  // The first frame latches both presses but holds back the TEST release, so for that frame the
  // game sees TEST as down. The second frame delivers the release.
  EXPECT_EQ(info_.switchPressed, SW_TEST | SW_SERVICE);
  EXPECT_EQ(info_.switchReleased, 0u);
  EXPECT_EQ(info_.switchLevel, SW_TEST | SW_SERVICE);
  EXPECT_EQ(info_.testDown, 0u) << "the IO TEST page shows the switch as it is";
  g_CabinetServices->Update();
  EXPECT_EQ(info_.switchReleased, SW_TEST);
  EXPECT_EQ(info_.switchLevel, SW_SERVICE);
}

TEST_F(ServicesTest, CoinDuringIoTestOnlyAdvancesTheDigit) {
  StartOnPeer();
  info_.ioTestActive = 1;
  // Starting at 9 shows that the digit wraps: one coin takes it to 0.
  info_.coinShooterDigit = 9;
  peer_->Send("#EF #FF ");
  ASSERT_TRUE(FramesUntil([&] { return info_.coinShooterDigit == 0; }));
  // In IO test mode the coin counts no play, raises no block, gives no credits and queues no meter
  // pulse.
  EXPECT_EQ(info_.record.now, 0u);
  EXPECT_EQ(info_.coinsBlocked, 0);
  EXPECT_EQ(info_.UpdateCredits(), 0u);
  EXPECT_EQ(g_CabinetServices->board.MeterPulsesPending(), 0);
}

TEST(Coins, WithoutContainerOrResident) {
  ScopedAppLink appLink;
  // With no resident record, a coin registers nothing and an error log cannot be saved.
  EXPECT_EQ(RegisterCoin(), 0u);
  EXPECT_FALSE(LogErrorAndSave(18));
  PLX_SYSInfo info;
  PublishResidentSysInfo(&info);
  // A coin while blocked is an error only when the feature mask does not allow it.
  info.coinsBlocked = 1;
  applink_for_tests::SetFeatureMask(kStartFeatureMask & ~FEATURE_COIN_WHEN_BLOCKED);
  // While blocked, with the blocked-coin feature bit masked out, RegisterCoin still returns 1 but
  // reports ERR_COIN_SHOOTER.
  EXPECT_EQ(RegisterCoin(), 1u);
  EXPECT_EQ(AppErrorCode(), ERR_COIN_SHOOTER);  // blocked coin, and no container either
  // Reset clears the recorded error, so each following check sees only its own code.
  applink_for_tests::Reset();
  OpenScentSolenoid(0);
  EXPECT_EQ(AppErrorCode(), ERR_SCENT_SOLENOID);
  applink_for_tests::Reset();
  // The code lands in the first history entry and the call returns true, yet with no container the
  // write itself reports ERR_SETTINGS_WRITE.
  EXPECT_TRUE(LogErrorAndSave(18));
  EXPECT_EQ(info.record.errorHistory[0].moduleAndCode, 18u);
  EXPECT_EQ(AppErrorCode(), ERR_SETTINGS_WRITE);
  PublishResidentSysInfo(nullptr);
}

TEST(Scent, OpensForItsTimeOnTheClockThenClosesByItself) {
  ScopedAppLink appLink;
  // The manual clock starts at 5000 and moves only through Advance, so the open time is measured
  // in whole 16 ms steps.
  ScopedTestClock clock(5000);
  PLX_SYSInfo info;
  PublishResidentSysInfo(&info);
  CCabinetServices services;  // not started: no board, requests only
  // The unstarted instance is published only for this scope, which gives the scent calls a board
  // object whose request flags can be read.
  ScopedGlobal<CCabinetServices*> published(g_CabinetServices, &services);

  OpenScentSolenoid(0);
  EXPECT_EQ(info.scentOpen, 1);
  EXPECT_EQ(services.board.scentValue, 0);
  EXPECT_EQ(services.board.scentRequest, 1);
  // Clearing the request flag here lets the loop show that closing raises a new request by itself.
  services.board.scentRequest = 0;
  uint32_t openMs = 0;
  // Steps are 16 ms, capped at 200000 ms. Closing between 120000 and 120016 ms means within one
  // step of 120 s, which is about 7500 steps.
  while (info.scentOpen && openMs < 200000) {
    plat::testclock::Advance(16);
    openMs += 16;
    UpdateScentSolenoid();
  }
  EXPECT_GE(openMs, 120000u);
  EXPECT_LE(openMs, 120016u);
  EXPECT_EQ(services.board.scentValue, 1);
  EXPECT_EQ(services.board.scentRequest, 1);

  services.board.scentRequest = 0;
  CloseScentSolenoid(false);  // already closed: nothing
  EXPECT_EQ(services.board.scentRequest, 0);
  // Forcing sends a close request even though the solenoid is already closed.
  CloseScentSolenoid(true);
  EXPECT_EQ(services.board.scentRequest, 1);
  EXPECT_EQ(AppErrorCode(), 0);
  PublishResidentSysInfo(nullptr);
}

TEST_F(ServicesTest, NewQrListResetsIssuedAndSaves) {
  info_.record.qrIssued = 40;
  // The link stub reports a new list of 500 codes.
  class NewList : public IServicesLink {
   public:
    bool ImportRentalQrList(uint32_t& count) override {
      count = 500;
      return true;
    }
    void ShowCoinBlock(bool) override {}
  } newList;
  ScopedBindings scope;  // gone before newList
  scope.System().services = &newList;
  // Starting imports the list: the limit becomes 500, the issued count drops from 40 to 0, and the
  // change is saved at once as a full 25440-byte main file.
  StartOnPeer();
  EXPECT_EQ(info_.record.qrLimit, 500u);
  EXPECT_EQ(info_.record.qrIssued, 0u);
  EXPECT_EQ(storetest::ReadBytes(dir_ / "_KuruLog_M.log").size(), 25440u);
  EXPECT_STREQ(g_CampaignBitmapPath[1], "Media\\CAMPAIGN\\campaign02.bmp");
}

}  // namespace
