#pragma once
// The board's side of the serial line for tests: a pseudo-terminal whose slave is COM3.
// Every wait is bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/pty.h"
#include "platform/os/serial_port.h"

namespace boardtest {

// Generous: the suite runs on loaded machines and under the sanitizers.
inline constexpr int kWaitMs = 10000;

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A frame and the window in which the driver wrote it: its bytes were not there yet at
// `sentAfter` and had all arrived by `arrivedBy`. The window only widens when the reader runs
// late, so a gap between frames is proven too short only when it really was.
struct Received {
  std::string frame;
  std::chrono::steady_clock::time_point sentAfter;
  std::chrono::steady_clock::time_point arrivedBy;
};

class BoardPeer {
 public:
  BoardPeer() {
    EXPECT_TRUE(pty_.Open());
    plat::SetSerialPortPath("COM3", pty_.SlavePath());
    // Opened before the driver takes the port for itself: the way to fill the line later.
    filler_ = ::open(pty_.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(filler_, 0);
  }
  ~BoardPeer() {
    if (filler_ >= 0) ::close(filler_);
    plat::SetSerialPortPath("COM3", "");
  }

  // The board stops reading: the line towards it is filled until no room comes back for a
  // while, so the driver's next write finds it full.
  void StopReading() {
    const char junk[256] = {};
    pollfd p{filler_, POLLOUT, 0};
    do {
      while (::write(filler_, junk, sizeof junk) > 0) {
      }
      ASSERT_EQ(errno, EAGAIN);
    } while (::poll(&p, 1, 200) > 0);
  }
  // The board reads again: whatever the line holds is dropped.
  void Drain() {
    char buf[4096];
    while (pty_.Read(buf, sizeof buf, 50) > 0) {
    }
    pending_.clear();
    frames_.clear();
  }

  void Send(const std::string& bytes) { ASSERT_TRUE(pty_.Write(bytes.data(), bytes.size())); }

  // Reads frames until `count` have arrived or the time is up; returns those received.
  std::vector<Received> ReadFrames(size_t count, int timeoutMs = kWaitMs) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (frames_.size() < count && Clock::now() < end) {
      // Short waits keep the last empty look close to when the next bytes were written.
      const auto before = Clock::now();
      char buf[64];
      const int64_t n = pty_.Read(buf, sizeof buf, 1);
      if (n < 0) break;
      const auto after = Clock::now();
      // These bytes came after the last look that took everything waiting.
      const auto since = lastLook_;
      if (n < static_cast<int64_t>(sizeof buf)) lastLook_ = before;
      if (pending_.empty()) pendingSince_ = since;
      pending_.append(buf, static_cast<size_t>(n));
      while (pending_.size() >= 4) {
        frames_.push_back({pending_.substr(0, 4), pendingSince_, after});
        pending_.erase(0, 4);
        pendingSince_ = since;
      }
    }
    std::vector<Received> out;
    const size_t take = std::min(count, frames_.size());
    out.assign(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(take));
    frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(take));
    return out;
  }

  std::vector<std::string> ReadFrameTexts(size_t count, int timeoutMs = kWaitMs) {
    std::vector<std::string> out;
    for (auto& r : ReadFrames(count, timeoutMs)) out.push_back(r.frame);
    return out;
  }

 private:
  plat::PseudoTerminal pty_;
  int filler_ = -1;
  std::string pending_;
  std::vector<Received> frames_;
  std::chrono::steady_clock::time_point lastLook_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point pendingSince_ = lastLook_;
};

}  // namespace boardtest
