#include "system/ioboard/coin_shooter.h"

#include <cstdio>
#include <cstring>

#include "platform/os/clock.h"
#include "platform/os/serial_port.h"

std::atomic<CoinShooter*> g_IoBoard{nullptr};

CoinShooter::CoinShooter() { Reset(); }

CoinShooter::~CoinShooter() { Close(); }

void CoinShooter::Reset() {
  state_ = 0;
  input_ = 0;
  coinsPerCredit_ = 1;
  creditCount_ = 0;
  coinPosition_ = 0;
  secondCreditCount_ = 0;
  coinCount_ = 0;
  payoutsPending_ = 0;
  port_.reset();
  std::memset(frame_, 0, sizeof frame_);
  frameIndex_ = 0;
  {
    std::lock_guard lock(queueMutex_);
    queued_ = 0;
    sendFlag_ = false;
  }
  payoutStopOwed_ = false;
  meterPulses_ = 0;
}

int32_t CoinShooter::Open() {
  if (g_IoBoard.load()) return kStatusOk;
  Reset();
  auto port = std::make_unique<plat::SerialPort>();
  for (int i = 0; i < kIoOpenTries && !port->Open(kIoBoardPort); ++i)
    if (i + 1 < kIoOpenTries) plat::Sleep(kIoOpenPauseMs);
  if (port->IsOpen())
    port_ = std::move(port);
  else
    std::fprintf(stderr, "%s: %s (set %s to the board's device)\n", kIoBoardPort, port->OpenError().c_str(),
                 plat::SerialPortVariable(kIoBoardPort).c_str());

  state_.fetch_or(kStateOpened);
  stop_ = false;
  pollThread_ = std::thread(&CoinShooter::PollLoop, this);
  meterThread_ = std::thread(&CoinShooter::MeterLoop, this);
  g_IoBoard = this;
  if (!port_) return kStatusFail;

  state_.fetch_and(~kStatePayoutRunning);
  char stop[kIoFrameSize];
  MakeIoCommand(stop, IO_OUT_PAYOUT, true);
  QueueAndFlush(stop);
  return kStatusOk;
}

void CoinShooter::Close() {
  CoinShooter* self = this;
  g_IoBoard.compare_exchange_strong(self, nullptr);
  stop_ = true;
  if (pollThread_.joinable()) pollThread_.join();
  if (meterThread_.joinable()) meterThread_.join();
  if (port_) port_->Close();
  Reset();
}

bool CoinShooter::IsSendPending() const {
  std::lock_guard lock(queueMutex_);
  return sendFlag_;
}

int32_t CoinShooter::QueuedCount() const {
  std::lock_guard lock(queueMutex_);
  return queued_;
}

int32_t CoinShooter::QueueOutput(int index, bool off) {
  if (index < 0 || index > IO_OUT_FLUSH) return kStatusFail;
  std::lock_guard lock(queueMutex_);
  if (sendFlag_) return kStatusFail;
  if (index == IO_OUT_FLUSH) {
    if (queued_ > 0)
      sendFlag_ = true;
    else
      queued_ = 0;
    return kStatusOk;
  }
  if (queued_ < kIoQueueSize) MakeIoCommand(queue_[queued_++], index, off);
  return kStatusOk;
}

bool CoinShooter::QueueAndFlush(const char command[kIoFrameSize]) {
  std::lock_guard lock(queueMutex_);
  if (sendFlag_ || queued_ >= kIoQueueSize) return false;
  std::memcpy(queue_[queued_++], command, kIoFrameSize);
  sendFlag_ = true;
  return true;
}

int32_t CoinShooter::StartPayout() {
  if (payoutsPending_.load() != 0 || (state_.load() & kStatePayoutRunning)) return kStatusFail;
  // Marked before "%161" is handed over: the board's "@" may be parsed before this returns.
  payoutsPending_ = 1;
  state_.fetch_or(kStatePayoutRunning);
  char start[kIoFrameSize];
  MakeIoCommand(start, IO_OUT_PAYOUT, false);
  if (QueueAndFlush(start)) return kStatusOk;
  payoutsPending_ = 0;
  state_.fetch_and(~kStatePayoutRunning);
  return kStatusFail;
}

void CoinShooter::Poll() {
  if (port_) {
    uint8_t bytes[64];
    int64_t n;
    while ((n = port_->Read(bytes, sizeof bytes)) > 0)
      for (int64_t i = 0; i < n; ++i) FeedByte(bytes[i]);
    SendQueue();
    if (payoutStopOwed_) {
      char stop[kIoFrameSize];
      MakeIoCommand(stop, IO_OUT_PAYOUT, true);
      payoutStopOwed_ = !QueueAndFlush(stop);
    }
  }
  if (frameIndex_ == 0) {
    if (CoinShooterDebugCommand* debug = DebugCommandSource()) {
      for (int32_t i = 0; i < debug->length && debug->bytes; ++i) FeedByte(debug->bytes[i]);
      debug->length = 0;
    }
  }
}

void CoinShooter::SendQueue() {
  char pending[kIoQueueSize][kIoFrameSize];
  int32_t count;
  {
    std::lock_guard lock(queueMutex_);
    if (!sendFlag_) return;
    count = queued_;
    std::memcpy(pending, queue_, sizeof pending);
  }
  state_.fetch_or(kStateWriting);
  // A board that does not take a frame in time is not answering: the rest of the queue is
  // lost with it rather than holding up the poll thread, and the shut-down that waits for it.
  for (int32_t i = 0; i < count; ++i)
    if (!port_->Write(pending[i], kIoFrameSize, kIoWriteTimeoutMs)) break;
  {
    std::lock_guard lock(queueMutex_);
    queued_ = 0;
    sendFlag_ = false;
  }
  state_.fetch_and(~kStateWriting);
}

// Frames are four bytes; when four bytes are not a frame, the oldest is dropped and the
// window moves on by one, so a lost or stray byte costs one frame rather than the stream.
void CoinShooter::FeedByte(uint8_t b) {
  frame_[frameIndex_++] = b;
  if (frameIndex_ < kIoFrameSize) return;
  uint8_t raw = 0;
  const IoFrameKind kind = ClassifyIoFrame(frame_, raw);
  if (kind == IoFrameKind::Malformed) {
    std::memmove(frame_, frame_ + 1, kIoFrameSize - 1);
    frameIndex_ = kIoFrameSize - 1;
    return;
  }
  frameIndex_ = 0;
  ParseFrame(kind, raw);
}

void CoinShooter::ParseFrame(IoFrameKind kind, uint8_t raw) {
  if (kind == IoFrameKind::Input) {
    ParseInput(raw);
    return;
  }
  int32_t p = payoutsPending_.load();
  while (p > 0 && !payoutsPending_.compare_exchange_weak(p, p - 1)) {
  }
  state_.fetch_and(~kStatePayoutRunning);
  char stop[kIoFrameSize];
  MakeIoCommand(stop, IO_OUT_PAYOUT, true);
  if (!QueueAndFlush(stop)) payoutStopOwed_ = true;
}

void CoinShooter::ParseInput(uint8_t raw) {
  const uint8_t now = static_cast<uint8_t>(~raw);
  const uint8_t changed = now ^ input_.load();
  input_ = now;
  if (changed & IO_IN_COIN) {
    if (now & IO_IN_COIN) {
      state_.fetch_or(kStateCoinLatch);
    } else if (state_.load() & kStateCoinLatch) {
      state_.fetch_and(~kStateCoinLatch);
      CountCoin();
    }
  }
  if (changed & IO_IN_TEST) (now & IO_IN_TEST) ? OnTestPressed() : OnTestReleased();
  if (changed & IO_IN_SERVICE) (now & IO_IN_SERVICE) ? OnServicePressed() : OnServiceReleased();
  if (changed & IO_IN_TOUCH_SW) (now & IO_IN_TOUCH_SW) ? OnTouchSwitchPressed() : OnTouchSwitchReleased();
}

void CoinShooter::CountCoin() {
  coinPosition_ = (coinPosition_ + 1) % coinsPerCredit_;
  coinCount_.fetch_add(1);
  OnCoin();
  if (coinPosition_ == 0) {
    creditCount_.fetch_add(1);
    secondCreditCount_.fetch_add(1);
    OnCredit();
  }
}

void CoinShooter::PollLoop() {
  while (!stop_.load()) {
    plat::Sleep(kIoPollPeriodMs);
    if (g_IoBoard.load() == this) Poll();
  }
}

// Waits in 1 ms steps until the command is in the queue; false when the driver stops first.
bool CoinShooter::QueueWhenPossible(const char command[kIoFrameSize]) {
  while (!stop_.load()) {
    if (QueueAndFlush(command)) return true;
    plat::Sleep(1);
  }
  return false;
}

// Waits in 1 ms steps until the poll thread has written the queue; false when the driver stops.
bool CoinShooter::AwaitSent() {
  while (!stop_.load()) {
    if (!IsSendPending()) return true;
    plat::Sleep(1);
  }
  return false;
}

// The meter's on-time is counted from when "%151" has left, not from when it was queued: a
// late poll would otherwise eat into the pulse, down to one poll period, too short for the
// meter's coil to count.
void CoinShooter::MeterLoop() {
  char on[kIoFrameSize], off[kIoFrameSize];
  MakeIoCommand(on, IO_OUT_METER, false);
  MakeIoCommand(off, IO_OUT_METER, true);
  while (!stop_.load()) {
    plat::Sleep(1);
    if (g_IoBoard.load() != this || meterPulses_.load() <= 0) continue;
    if (!QueueAndFlush(on)) continue;
    if (!AwaitSent()) return;
    plat::Sleep(kIoMeterOnMs);
    if (!QueueWhenPossible(off)) return;
    meterPulses_.fetch_sub(1);
  }
}
