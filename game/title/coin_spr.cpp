/*
 * Picks the blink frame for the resident coin mode and restarts the blink only when that frame
 * changes.
 */
#include "game/title/coin_spr.h"

#include "engine/geometry/colour.h"
#include "system/record/sys_info.h"

namespace {
constexpr int32_t kFrameHalfPaid = 4;
constexpr int32_t kFrameTwoCoins = 3;
}  // namespace

void CoinSpr::UpdateCoinMode(const PLX_SYSInfo* resident) {
  int32_t frame = 0;
  // Without a resident module the first frame is shown.
  if (resident) {
    const int32_t m = resident->coinMode;
    if (m < kCoinModeTwoCoins) {
      frame = m;
    } else {
      // A credit count that is a whole multiple of a play shows the two-coins picture; any
      // remainder means half a play is paid.
      frame = resident->credits % kCreditsPerPlay == 0 ? kFrameTwoCoins : kFrameHalfPaid;
    }
  }
  // An unchanged frame returns early, so a call every frame does not keep restarting the blink.
  if (frame == frameShown) return;
  frameShown = frame;
  SetFrame(frame);
  on = 1;
  startColour = targetColour = kWhite;
  dirty = 1;
  timer.accumulator = 0;
  timer.wait = onTime;
}
