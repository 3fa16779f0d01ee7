#pragma once
// CoinSpr: the blinking picture that says how a play is paid (one picture per coin mode, and
// one for half a play paid in the two-coins-a-play mode).
#include <cstdint>

#include "engine/sprite/blink_spr.h"

class PLX_SYSInfo;

class CoinSpr : public CBlinkSpr {
 public:
  // The picture for the resident module's coin mode; a change restarts the blink.
  void UpdateCoinMode(const PLX_SYSInfo* resident);

  int32_t frameShown = -1;
};
