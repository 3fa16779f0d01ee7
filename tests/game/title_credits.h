#pragma once
// Credits that stand on the title without a credit edge: taken in while the title is in a state
// that ignores new credits, so the next check sees no change.
#include <cstdint>

#include "game/title/title.h"
#include "system/resident/resident_inst.h"

inline void CreditsStanding(CMod_Title& t, CMod_ResourceInst& resident, uint32_t credits) {
  const int32_t state = t.state;
  t.state = TITLE_START_PROMPT;
  resident.credits = credits;
  t.CheckCoin();
  t.state = state;
}
