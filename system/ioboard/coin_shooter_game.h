#pragma once
// The driver as the game uses it: board events become fields that the window thread takes
// once a frame, and the output requests of the coin blocker and the scent solenoid are paced.
#include <atomic>
#include <cstdint>

#include "system/ioboard/coin_shooter.h"

inline constexpr int32_t kOutputPacingFrames = 5;

// One switch as the poll thread reports it: its level, and each press and release counted, so
// that a press and its release that both come between two frames still reach the window thread,
// which takes them one change a frame.
class BoardSwitch {
 public:
  enum class Change { None, Pressed, Released };

  // Poll thread. The count goes up before the level changes, so that a level the window thread
  // reads is never ahead of the counts it reads after it.
  void Press() {
    presses_.fetch_add(1);
    down_.store(1);
  }
  void Release() {
    releases_.fetch_add(1);
    down_.store(0);
  }
  uint8_t Down() const { return down_.load(); }  // 1 while pressed

  // Window thread: the next change for a switch the frame loop holds down (`held`) or not. A
  // change that does not fit what the loop holds (it dropped its latches) is taken without a
  // word.
  Change Take(bool held);

 private:
  std::atomic<uint8_t> down_{0};
  std::atomic<uint32_t> presses_{0};
  std::atomic<uint32_t> releases_{0};
  // Window thread only.
  uint32_t pressesTaken_ = 0;
  uint32_t releasesTaken_ = 0;
};

class CoinShooterGame : public CoinShooter, public CoinShooterDebugCommand {
 public:
  ~CoinShooterGame() override { Close(); }

  void OnCredit() override {}
  void OnCoin() override;
  void OnTestReleased() override { testSwitch.Release(); }
  void OnServiceReleased() override { serviceSwitch.Release(); }
  void OnTouchSwitchReleased() override { touchSwitch.Release(); }
  void OnTestPressed() override { testSwitch.Press(); }
  void OnServicePressed() override { serviceSwitch.Press(); }
  void OnTouchSwitchPressed() override { touchSwitch.Press(); }

  // Once a frame: at most one output request every six frames.
  void UpdateOutputs();

  // Written by the poll thread, taken by the window thread.
  std::atomic<int32_t> coinEvents{0};
  BoardSwitch testSwitch;
  BoardSwitch serviceSwitch;
  BoardSwitch touchSwitch;
  // Window thread only.
  uint8_t coinBlockRequest = 0;
  uint8_t scentRequest = 0;
  uint8_t coinBlockValue = 0;  // 1 = block
  uint8_t scentValue = 0;
  int32_t pacing = 0;
};
