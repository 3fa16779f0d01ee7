#pragma once
// STRandomGate: lets an event through at random, at the latest after `reset` checks, and sooner
// on average. Keeps the griddle's voice cues and chatter from firing on every request.
#include <cstdint>

struct STRandomGate {
  uint32_t reset = 1;
  uint32_t step = 1;
  uint32_t count = 1;
  uint32_t previous = 1;

  static STRandomGate Make(uint32_t resetValue, uint32_t stepValue) {
    return STRandomGate{resetValue, stepValue, resetValue, resetValue};
  }
  // Draws the generator unless the count is 0. True: the gate opens and starts over.
  bool Check();
  // After an opening: a played cue makes the next opening less likely, a cue not played more.
  void Adjust(bool played);
};
