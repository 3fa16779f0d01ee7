#include "system/ioboard/coin_shooter_game.h"

#include "system/record/sys_info.h"

BoardSwitch::Change BoardSwitch::Take(bool held) {
  // The poll thread counts a press before the release that follows it, and a release before
  // the press after it: reading the opposite count first means that when no change of the
  // awaited kind is there, every change of the other kind is one the loop has already seen.
  if (held) {
    const uint32_t presses = presses_.load();
    if (releases_.load() != releasesTaken_) {
      ++releasesTaken_;
      return Change::Released;
    }
    pressesTaken_ = presses;
  } else {
    const uint32_t releases = releases_.load();
    if (presses_.load() != pressesTaken_) {
      ++pressesTaken_;
      return Change::Pressed;
    }
    releasesTaken_ = releases;
  }
  return Change::None;
}

void CoinShooterGame::OnCoin() {
  coinEvents.fetch_add(1);
  // Coins taken in on the IO TEST page are not metered.
  if (!IsIoTestActive()) meterPulses_.fetch_add(1);
}

void CoinShooterGame::UpdateOutputs() {
  if (!HasPort() || IsSendPending()) return;
  if (pacing > 0) {
    --pacing;
    return;
  }
  if (scentRequest) {
    // The solenoid has no output of its own on this board: the request only takes its slot.
    scentRequest = 0;
    pacing = kOutputPacingFrames;
    return;
  }
  if (coinBlockRequest) {
    char command[kIoFrameSize];
    MakeIoCommand(command, IO_OUT_COIN_BLOCK, coinBlockValue != 0);
    // A request that finds the queue busy stays set for the next frame.
    if (!QueueAndFlush(command)) return;
    coinBlockRequest = 0;
    pacing = kOutputPacingFrames;
  }
}
