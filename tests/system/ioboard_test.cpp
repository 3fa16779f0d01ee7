#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "board_peer.h"
#include "system/ioboard/coin_shooter_game.h"
#include "system/record/sys_info.h"
#include "tests/support/scoped_globals.h"

namespace {

using boardtest::WaitFor;
using Frames = std::vector<std::string>;

// A driver opened on a fresh pseudo-terminal, with the opening "%160" already read.
class IoBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = std::make_unique<boardtest::BoardPeer>();
    board_ = std::make_unique<CoinShooterGame>();
    ASSERT_EQ(board_->Open(), kStatusOk);
    ASSERT_EQ(g_IoBoard.load(), board_.get());
    ASSERT_EQ(peer_->ReadFrameTexts(1), Frames{"%160"});
    AwaitSent();
  }
  void TearDown() override {
    board_.reset();
    peer_.reset();
    EXPECT_EQ(g_IoBoard.load(), nullptr);
    PublishResidentSysInfo(nullptr);
  }
  // The peer can read a command before the poll thread has marked its send finished; a new
  // command is refused until then, so wait for it before queueing again.
  void AwaitSent() { ASSERT_TRUE(WaitFor([&] { return !board_->IsSendPending(); })); }
  // Sends the bytes, then a TEST press as a marker, and waits until the marker has been parsed.
  void SendAndSync(const std::string& bytes, const std::string& marker) {
    peer_->Send(bytes + marker);
    ASSERT_TRUE(WaitFor([&] { return board_->testSwitch.Down() == 1; })) << bytes;
  }

  std::unique_ptr<boardtest::BoardPeer> peer_;
  std::unique_ptr<CoinShooterGame> board_;
};

TEST_F(IoBoardTest, CoinIsCountedOnTheFallingEdgeOfASetThenClearPulse) {
  struct Case { const char* frames; const char* marker; int coins; };
  // The marker keeps the coin bit as the last well-formed frame left it.
  const Case cases[] = {
      {"#FF #EF #FF ", "#FB ", 1},
      {"#FF #EF #EF ", "#EB ", 0},
      {"#EF #FF #EF #FF ", "#FB ", 2},
      {"#FF #ef #FF ", "#FB ", 0},   // lower-case digits are no frame
      {"#FF #EF-#FF ", "#FB ", 0},   // nor is a frame without its blank
      {"#FF #EF #FF #FF ", "#FB ", 1},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    SendAndSync(c.frames, c.marker);
    EXPECT_EQ(board_->CoinCount(), c.coins) << c.frames;
    EXPECT_EQ(board_->coinEvents.load(), c.coins) << c.frames;
  }
}

TEST_F(IoBoardTest, SwitchesReportPressAndRelease) {
  peer_->Send("#F1 ");  // TEST, SERVICE and the touch-panel switch down
  ASSERT_TRUE(WaitFor([&] { return board_->touchSwitch.Down() == 1; }));
  EXPECT_EQ(board_->testSwitch.Down(), 1);
  EXPECT_EQ(board_->serviceSwitch.Down(), 1);
  EXPECT_EQ(board_->InputByte(), 0x0E);
  peer_->Send("#F9 ");  // the touch-panel switch up again
  ASSERT_TRUE(WaitFor([&] { return board_->touchSwitch.Down() == 0; }));
  EXPECT_EQ(board_->testSwitch.Down(), 1);
}

TEST_F(IoBoardTest, LostAndStrayBytesCostOneFrameNotTheStream) {
  // A frame cut short, garbage, a lone '#', then well-formed frames: the driver finds the
  // frame boundary again and the coin still counts.
  SendAndSync("#F" "zz!" "#" "#FF #EF #FF ", "#FB ");
  EXPECT_EQ(board_->CoinCount(), 1);
  // One lost byte in the middle of a running stream.
  peer_->Send("#FB#EB #FB ");
  ASSERT_TRUE(WaitFor([&] { return board_->CoinCount() == 2; }));
}

TEST_F(IoBoardTest, TwoCoinsGiveTwoMeterPulsesInOrder) {
  peer_->Send("#EF #FF #EF #FF ");
  const auto frames = peer_->ReadFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  const Frames expected = {"%151", "%150", "%151", "%150"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frames[i].frame, expected[i]);
  // The meter stays on 60 ms from when "%151" left; the slack is for the terminal's own
  // delivery delay. Fails only on a gap proven too short, however late the reader was.
  const auto onAtLeast = std::chrono::milliseconds(kIoMeterOnMs - kIoPollPeriodMs);
  EXPECT_GE(frames[1].arrivedBy - frames[0].sentAfter, onAtLeast);
  EXPECT_GE(frames[3].arrivedBy - frames[2].sentAfter, onAtLeast);
  EXPECT_TRUE(WaitFor([&] { return board_->MeterPulsesPending() == 0; }));
  EXPECT_EQ(board_->coinEvents.load(), 2);
}

TEST_F(IoBoardTest, CoinDuringIoTestIsAnEventWithoutMeterPulse) {
  PLX_SYSInfo info;
  info.ioTestActive = 1;
  PublishResidentSysInfo(&info);
  peer_->Send("#EF #FF ");
  ASSERT_TRUE(WaitFor([&] { return board_->coinEvents.load() == 1; }));
  EXPECT_EQ(board_->MeterPulsesPending(), 0);
  EXPECT_TRUE(peer_->ReadFrameTexts(1, 200).empty());
}

TEST_F(IoBoardTest, PayoutStartsOnceAndTheBoardsAtSignStopsIt) {
  // "@" with no payout pending still stops the output.
  peer_->Send("@   ");
  EXPECT_EQ(peer_->ReadFrameTexts(1), Frames{"%160"});
  EXPECT_EQ(board_->PayoutsPending(), 0);
  AwaitSent();

  ASSERT_EQ(board_->StartPayout(), kStatusOk);
  EXPECT_EQ(board_->StartPayout(), kStatusFail);
  EXPECT_EQ(peer_->ReadFrameTexts(1), Frames{"%161"});
  EXPECT_EQ(board_->PayoutsPending(), 1);
  EXPECT_TRUE(board_->State() & CoinShooter::kStatePayoutRunning);

  peer_->Send("@xyz");
  EXPECT_EQ(peer_->ReadFrameTexts(1), Frames{"%160"});
  EXPECT_EQ(board_->PayoutsPending(), 0);
  EXPECT_FALSE(board_->State() & CoinShooter::kStatePayoutRunning);
  AwaitSent();
  EXPECT_EQ(board_->StartPayout(), kStatusOk);
}

// A board that answers a payout at once: its "@" has been parsed before StartPayout returns.
class AnsweringBoard : public CoinShooterGame {
 public:
  explicit AnsweringBoard(boardtest::BoardPeer& peer) : peer_(peer) {}

 protected:
  bool QueueAndFlush(const char command[kIoFrameSize]) override {
    if (!CoinShooterGame::QueueAndFlush(command)) return false;
    if (std::string(command, kIoFrameSize) == "%161") {
      EXPECT_EQ(peer_.ReadFrameTexts(1), Frames{"%161"});
      peer_.Send("@   ");
      EXPECT_EQ(peer_.ReadFrameTexts(1), Frames{"%160"});  // the driver's answer to the "@"
    }
    return true;
  }

 private:
  boardtest::BoardPeer& peer_;
};

TEST(IoBoardPayout, PayoutDoneAtOnceIsNotLost) {
  boardtest::BoardPeer peer;
  AnsweringBoard board(peer);
  ASSERT_EQ(board.Open(), kStatusOk);
  ASSERT_EQ(peer.ReadFrameTexts(1), Frames{"%160"});
  ASSERT_TRUE(WaitFor([&] { return !board.IsSendPending(); }));
  for (int payout = 0; payout < 2; ++payout) {
    ASSERT_EQ(board.StartPayout(), kStatusOk) << "payout " << payout;
    EXPECT_EQ(board.PayoutsPending(), 0);
    EXPECT_FALSE(board.State() & CoinShooter::kStatePayoutRunning);
    ASSERT_TRUE(WaitFor([&] { return !board.IsSendPending(); }));
  }
}

TEST_F(IoBoardTest, BoardThatStopsReadingCostsTheFrameNotTheShutDown) {
  peer_->StopReading();
  ASSERT_EQ(board_->QueueOutput(IO_OUT_COIN_BLOCK, true), kStatusOk);
  ASSERT_EQ(board_->QueueOutput(IO_OUT_FLUSH, false), kStatusOk);
  // Not taken in time: the frame is lost as to a board that does not answer, the queue is free.
  const bool sendEnded = WaitFor([&] { return !board_->IsSendPending(); });
  peer_->Drain();
  if (sendEnded) {
    ASSERT_EQ(board_->QueueOutput(IO_OUT_COIN_BLOCK, false), kStatusOk);
    ASSERT_EQ(board_->QueueOutput(IO_OUT_FLUSH, false), kStatusOk);
    EXPECT_EQ(peer_->ReadFrameTexts(1), Frames{"%141"});  // the board reads again: so does the port
    AwaitSent();
  }

  peer_->StopReading();
  board_->QueueOutput(IO_OUT_COIN_BLOCK, true);
  board_->QueueOutput(IO_OUT_FLUSH, false);
  auto closing = std::async(std::launch::async, [&] { board_->Close(); });
  auto isClosed = [&] { return closing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  const bool closed = WaitFor(isClosed);
  // A write that never ends is let go so that the test can report it.
  if (!closed) {
    ASSERT_TRUE(WaitFor([&] {
      peer_->Drain();
      return isClosed();
    }));
  }
  EXPECT_TRUE(sendEnded) << "the send was still pending while the board did not read";
  EXPECT_TRUE(closed) << "Close() did not return while the board did not read";
}

TEST_F(IoBoardTest, NinthQueuedCommandIsDropped) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(board_->QueueOutput(i, i % 2 == 0), kStatusOk);
  EXPECT_EQ(board_->QueuedCount(), 8);
  EXPECT_EQ(board_->QueueOutput(IO_OUT_FLUSH, false), kStatusOk);
  const Frames expected = {"%000", "%101", "%110", "%121", "%130", "%141", "%150", "%161"};
  EXPECT_EQ(peer_->ReadFrameTexts(8), expected);
  EXPECT_TRUE(peer_->ReadFrameTexts(1, 200).empty());
  EXPECT_EQ(board_->QueueOutput(14, false), kStatusFail);
  EXPECT_EQ(board_->QueueOutput(-1, false), kStatusFail);
}

TEST_F(IoBoardTest, PayoutStopWaitsForRoomInsteadOfBeingLost) {
  ASSERT_EQ(board_->StartPayout(), kStatusOk);
  ASSERT_EQ(peer_->ReadFrameTexts(1), Frames{"%161"});
  AwaitSent();
  for (int i = 0; i < 8; ++i) board_->QueueOutput(IO_OUT_COIN_BLOCK, true);  // full, not flushed
  peer_->Send("@   ");
  ASSERT_TRUE(WaitFor([&] { return board_->PayoutsPending() == 0; }));
  board_->QueueOutput(IO_OUT_FLUSH, false);
  const Frames frames = peer_->ReadFrameTexts(9);
  ASSERT_EQ(frames.size(), 9u);
  EXPECT_EQ(frames[7], "%140");
  EXPECT_EQ(frames[8], "%160");
}

TEST_F(IoBoardTest, OutputsArePacedOneEverySixFrames) {
  // Each "frame" waits until the poll thread has written what the frame queued.
  auto runFrames = [&](int n) {
    std::vector<int> sentAt;
    for (int f = 0; f < n; ++f) {
      const bool blockWas = board_->coinBlockRequest;
      board_->UpdateOutputs();
      if (blockWas && !board_->coinBlockRequest) sentAt.push_back(f);
      EXPECT_TRUE(WaitFor([&] { return !board_->IsSendPending(); }));
      if (f == 0) {  // a second request right behind the first
        board_->coinBlockValue = 0;
        board_->coinBlockRequest = 1;
      }
    }
    return sentAt;
  };
  board_->coinBlockValue = 1;
  board_->coinBlockRequest = 1;
  EXPECT_EQ(runFrames(8), (std::vector<int>{0, 6}));
  EXPECT_EQ(peer_->ReadFrameTexts(2), (Frames{"%140", "%141"}));

  // A scent request costs a slot of its own and sends nothing.
  board_->pacing = 0;
  board_->scentRequest = 1;
  board_->coinBlockValue = 1;
  board_->coinBlockRequest = 1;
  std::vector<int> sentAt;
  for (int f = 0; f < 8; ++f) {
    board_->UpdateOutputs();
    if (!board_->coinBlockRequest && sentAt.empty()) sentAt.push_back(f);
    EXPECT_TRUE(WaitFor([&] { return !board_->IsSendPending(); }));
  }
  EXPECT_EQ(sentAt, std::vector<int>{6});
  EXPECT_EQ(board_->scentRequest, 0);
  EXPECT_EQ(peer_->ReadFrameTexts(1), Frames{"%140"});
  EXPECT_TRUE(peer_->ReadFrameTexts(1, 200).empty());
}

TEST(IoBoardNoPort, StartPayoutFailsWithoutMarkingWhenTheQueueIsBusy) {
  CoinShooterGame board;  // never opened: nothing sends the queue
  board.QueueOutput(IO_OUT_COIN_BLOCK, true);
  board.QueueOutput(IO_OUT_FLUSH, false);
  ASSERT_TRUE(board.IsSendPending());
  EXPECT_EQ(board.StartPayout(), kStatusFail);
  EXPECT_EQ(board.PayoutsPending(), 0);
  EXPECT_FALSE(board.State() & CoinShooter::kStatePayoutRunning);
  EXPECT_EQ(board.QueueOutput(IO_OUT_COIN_BLOCK, true), kStatusFail);
}

TEST(IoBoardNoPort, PortThatNeverOpensFailsAfterFiftyTriesButStillPublishes) {
  plat::SetSerialPortPath("COM3", "/nonexistent/brg-tty");
  ScopedTestClock clock(0);
  {
    CoinShooterGame board;
    testing::internal::CaptureStderr();
    EXPECT_EQ(board.Open(), kStatusFail);
    // Once, not once a try: the device tried, why, and the setting that chooses it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("COM3: cannot open /nonexistent/brg-tty: ") + std::strerror(ENOENT) +
                  " (set BRGAME_COM3 to the board's device)\n");
    EXPECT_GE(plat::TimeGetTime(), 4900u);
    EXPECT_EQ(g_IoBoard.load(), &board);
    EXPECT_TRUE(board.State() & CoinShooter::kStateOpened);
    EXPECT_FALSE(board.HasPort());
  }
  EXPECT_EQ(g_IoBoard.load(), nullptr);
  plat::SetSerialPortPath("COM3", "");
}

}  // namespace
