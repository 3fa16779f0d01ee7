#pragma once
// The voice situations a screen asks the voice-line scheduler for (RequestVoice): the first
// column of g_VoiceLineTable. Situations 12 and 25 have lines but no screen asks for them.
#include <cstdint>

#include "engine/sound/voice_line_table.h"

enum VoiceSituation : int32_t {
  VOICE_FIRST_BALL = 1,             // the first ball cooks: where to press
  VOICE_CHATTER_WAITING = 2,        // the plate's chatter while more balls wait than cook
  VOICE_CHATTER_COOKING = 3,        // ... and otherwise
  VOICE_BALL_TURNS = 4,
  VOICE_EARLY_PRESS = 5,            // a press on a cooking ball
  VOICE_LATE_PRESS = 6,             // ... in the last fifth of its cooking time
  VOICE_BALL_POURED = 7,
  VOICE_BURNT = 8,                  // a ball burnt, with at most one burnt on the plate
  VOICE_BURNT_MORE = 9,             // ... with more
  VOICE_TRAY_FILLED = 10,
  VOICE_THIRD_TRAY_FILLED = 11,
  VOICE_HALF_TIME = 13,
  VOICE_HURRY = 14,                 // under ten seconds
  VOICE_CHATTER_QUIET = 15,         // the plate's chatter with nothing cooking or waiting (or by chance)
  VOICE_EMPTY_HOLE_TOUCHED = 16,
  VOICE_WIPED_BALL_TOUCHED = 17,
  VOICE_TIME_TOUCHED_EARLY = 18,    // the time display touched with half the time or more left
  VOICE_TIME_TOUCHED_LATER = 19,    // ... with a third or more
  VOICE_TIME_TOUCHED_LATE = 20,     // ... with less
  VOICE_RECEIVING_TRAY_TOUCHED = 21,
  VOICE_FULL_TRAY_TOUCHED = 22,
  VOICE_FULL_TRAY_HELD = 23,        // touched again: the tray waits
  VOICE_BANNER_TOUCHED = 24,
  VOICE_BONUS_TURN = 26,            // a counted turn of the bonus ball
  VOICE_BONUS_TURN_RARE = 27,       // ... one time in fifty
  VOICE_BONUS_NEAR_TARGET = 28,     // five turns before the target
  VOICE_BONUS_OBJECT_REVEALED = 29,
  VOICE_BONUS_SPECIAL_TURN = 30,    // a counted turn once the special reveal is set
  VOICE_BONUS_SPECIAL = 31,
  VOICE_BONUS_DIRECTION = 32,       // the spin direction flips
  VOICE_ATTRACT = 33,
};
static_assert(VOICE_ATTRACT < kVoiceSituationCount);
