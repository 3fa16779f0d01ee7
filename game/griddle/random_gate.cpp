/*
 * Implements the gate's draw and its adjustment after an opening.
 */
#include "game/griddle/random_gate.h"

#include "platform/os/random.h"

bool STRandomGate::Check() {
  previous = count;
  // A count of 0 or 1 always opens the gate; otherwise it opens about once in count checks.
  if (count == 0 || static_cast<uint32_t>(plat::Rand()) % count == count / 2) {
    count = reset;
    return true;
  }
  count = count < step ? 0 : count - step;
  return false;
}

void STRandomGate::Adjust(bool played) {
  if (played) {
    count = previous + 1;
  } else {
    count = previous < 2 ? 0 : previous - 2;
  }
  previous = count;
}
