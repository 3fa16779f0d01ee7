#include "engine/app/frame_pacer.h"

#include "platform/os/clock.h"

bool FramePacer::ShouldDraw(const ScreenStepCount& now) {
  const bool screenRan = now.updates != seenUpdates_;
  seenUpdates_ = now.updates;
  const bool stepped = now.steps != drawn_.steps || now.waitedMs - drawn_.waitedMs >= kStepMs;
  if (screenRan && !stepped) return false;
  drawn_ = now;
  return true;
}

void FramePacer::WaitForNextPresent() {
  const uint32_t now = plat::TimeGetTime();
  if (!started_) {
    started_ = true;
    nextMs_ = now;
    nextThird_ = 0;
  }
  nextThird_ += kPeriodThirds;
  nextMs_ += nextThird_ / 3;
  nextThird_ %= 3;
  // Signed distance on the wrapping clock.
  const auto ahead = static_cast<int32_t>(nextMs_ - now);
  constexpr auto kPeriodMs = static_cast<int32_t>(kPeriodThirds / 3);
  if (ahead < -kPeriodMs || ahead > 2 * kPeriodMs) {
    // Far behind (a long frame) or a clock that jumped: the grid starts again here.
    nextMs_ = now;
    nextThird_ = 0;
    return;
  }
  if (ahead > 0) plat::Sleep(static_cast<uint32_t>(ahead));
}
