#pragma once
// The I/O board driver on COM3. A poll thread reads and writes the port every 10 ms and turns
// input changes into events; a meter thread pulses the coin meter. The window thread queues
// output commands; the queue and its send flag sit behind one mutex, and the poll thread is the
// only writer of the port.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "system/ioboard/io_protocol.h"
#include "system/store/status.h"

namespace plat { class SerialPort; }

inline constexpr char kIoBoardPort[] = "COM3";
inline constexpr int kIoOpenTries = 50;
inline constexpr uint32_t kIoOpenPauseMs = 100;
inline constexpr uint32_t kIoPollPeriodMs = 10;
inline constexpr uint32_t kIoMeterOnMs = 60;  // from when "%151" has been written
inline constexpr uint32_t kIoWriteTimeoutMs = 100;  // a frame takes about 4 ms at 9600 baud
inline constexpr int kIoQueueSize = 8;

// Bytes fed into the frame assembler as if the board had sent them.
struct CoinShooterDebugCommand {
  int32_t length = 0;
  const uint8_t* bytes = nullptr;
  char buffer[128] = {};
};

class CoinShooter {
 public:
  static constexpr uint32_t kStateOpened = 0x80000000u;
  static constexpr uint32_t kStatePayoutRunning = 0x00080000u;
  static constexpr uint32_t kStateWriting = 0x00800000u;
  static constexpr uint32_t kStateCoinLatch = 0x04000000u;

  CoinShooter();
  virtual ~CoinShooter();
  CoinShooter(const CoinShooter&) = delete;
  CoinShooter& operator=(const CoinShooter&) = delete;

  virtual void OnCredit() = 0;
  virtual void OnCoin() = 0;
  virtual void OnTestReleased() = 0;
  virtual void OnServiceReleased() = 0;
  virtual void OnTouchSwitchReleased() = 0;
  virtual void OnTestPressed() = 0;
  virtual void OnServicePressed() = 0;
  virtual void OnTouchSwitchPressed() = 0;
  virtual CoinShooterDebugCommand* DebugCommandSource() { return nullptr; }

  void Reset();
  // Opens COM3 (50 tries), starts both threads and publishes the driver, even when the port
  // stayed closed (then the result is a failure, stderr says why, and the threads only idle).
  int32_t Open();
  // Unpublishes the driver, stops and joins both threads, closes the port, resets.
  void Close();
  int32_t QueueOutput(int index, bool off);
  int32_t StartPayout();
  void Poll();

  bool HasPort() const { return port_ != nullptr; }
  bool IsSendPending() const;
  int32_t QueuedCount() const;
  uint32_t State() const { return state_.load(); }
  uint8_t InputByte() const { return input_.load(); }
  int32_t CoinCount() const { return coinCount_.load(); }
  int32_t PayoutsPending() const { return payoutsPending_.load(); }
  int32_t MeterPulsesPending() const { return meterPulses_.load(); }

 protected:
  // Appends one command and hands the queue to the poll thread; false (nothing appended)
  // while a send is pending or the queue is full. Virtual so that a test can have the board
  // answer a command before the call returns.
  virtual bool QueueAndFlush(const char command[kIoFrameSize]);
  std::atomic<int32_t> meterPulses_{0};

 private:
  void FeedByte(uint8_t b);
  void ParseFrame(IoFrameKind kind, uint8_t raw);
  void ParseInput(uint8_t raw);
  void CountCoin();
  void SendQueue();
  void PollLoop();
  void MeterLoop();
  bool QueueWhenPossible(const char command[kIoFrameSize]);
  bool AwaitSent();

  std::atomic<uint32_t> state_{0};
  std::atomic<uint8_t> input_{0};
  int32_t coinsPerCredit_ = 1;
  std::atomic<int32_t> creditCount_{0};
  int32_t coinPosition_ = 0;
  std::atomic<int32_t> secondCreditCount_{0};
  std::atomic<int32_t> coinCount_{0};
  std::atomic<int32_t> payoutsPending_{0};
  std::unique_ptr<plat::SerialPort> port_;
  uint8_t frame_[kIoFrameSize] = {};
  int32_t frameIndex_ = 0;

  mutable std::mutex queueMutex_;
  char queue_[kIoQueueSize][kIoFrameSize] = {};
  int32_t queued_ = 0;
  bool sendFlag_ = false;
  bool payoutStopOwed_ = false;  // poll thread: "%160" waits for room in the queue

  std::atomic<bool> stop_{false};
  std::thread pollThread_;
  std::thread meterThread_;
};

// The published driver; null when none.
extern std::atomic<CoinShooter*> g_IoBoard;
