#pragma once
// What the screens play. Sound ids index SoundIdTable (engine/sound/sound_pack.cpp), which gives
// each its sound-pack entry; effects (SE_) play through PlaySe and its kin, voice clips (CLIP_)
// through PlayVoiceClip. Music is loaded from the pack by entry (LoadPakSound), not by id.
// Ids 21, 23, 38 and 46 are in the table but no screen plays them.
#include <cstdint>

enum SoundId : int32_t {
  SE_CURTAIN_TOUCH = 0,        // a touch on the title's latest-play curtain
  SE_COIN = 1,                 // credits arrive; the volume check's effect
  SE_START_TOUCH = 2,          // a touch that buys a play or starts at the prompt
  SE_START_SIGNAL = 3,         // after GO, in the normal and the bonus game
  SE_POUR = 4,                 // batter poured; the large ball's first look and its presentation
  SE_BALL_TURNS = 5,
  SE_BALL_PRESSED = 6,         // a press on a cooking ball
  SE_BALL_IN_TRAY = 7,
  SE_TRAY_LEAVES = 8,
  SE_SIZZLE_PLATE = 9,         // loop: follows the balls on the plate
  SE_SIZZLE_UNTURNED = 10,     // loop: follows the unturned balls; also the second stage's hiss
  SE_BALL_BURNT = 11,
  SE_SIZZLE_SMOKE = 12,        // loop: follows the smoking balls
  SE_HOLE_WIPED = 13,
  SE_DRUM_ROLL = 14,           // the milestone banner; loops under the bonus announcement
  SE_WHISTLE = 15,             // the end of play
  SE_ICON_LANDS = 16,          // on the pile of the result
  SE_COUNT_ROLL = 17,          // loop: the result's rolling count
  SE_CERTIFICATE_IN = 18,
  SE_COUNT_IN = 19,            // the bonus game's count-in
  SE_OBJECT_REVEALED = 20,     // the large ball becomes an object
  SE_SPIN = 22,                // loop: the large ball's spin (its frequency follows the spin)
  SE_BONUS_TIME_UP = 24,
  SE_FLYER = 25,               // loop: a flyer of a missed bonus target
  SE_REVEAL_FANFARE = 26,
  SE_BONUS_ICON_LANDS = 27,    // on the pile of the result after the bonus
  SE_COUNT_ENDS = 28,
  SE_COUNT_ENDS_SECOND = 29,
  SE_CERTIFICATE_SETTLES = 30,
  SE_KEY = 31,                 // a letter taken, a design chosen
  SE_NAME_ACCEPTED = 32,
  SE_BACK = 33,                // back space, a banned name, the designs reset
  SE_DESIGNS_ACCEPTED = 34,
  SE_PANEL_CHIME = 35,         // the title's QR panels
  SE_SIZZLE_BED = 36,          // loop: follows the sizzle level alone; also the second stage's hiss
  SE_DRAG_STARTS = 37,         // on a waiting ball
  SE_STAMP = 39,               // a half of the bonus success stamp lands
  CLIP_LOGO = 40,
  SE_PLAY_BOUGHT = 41,         // credits arriving in the title buy a play
  CLIP_GREETING_1 = 42,        // the attract's first greeting, one of four
  CLIP_GREETING_2 = 43,
  CLIP_GREETING_3 = 44,
  CLIP_GREETING_4 = 45,
  CLIP_PAGE_FIRST = 47,        // the demonstration's pages 1-3: 47, 48, 49
  CLIP_START_PROMPT = 50,
  CLIP_READY = 51,
  CLIP_GO = 52,
  CLIP_FINISH_A = 53,
  CLIP_FINISH_B = 54,
  CLIP_RESULT_OPENING_A = 55,
  CLIP_RESULT_OPENING_B = 56,
  CLIP_RESULT_COUNTED = 57,
  CLIP_CERTIFICATE = 58,
  CLIP_PASSED = 59,            // the bonus is coming
  CLIP_ANNOUNCEMENT = 60,
  CLIP_ANNOUNCEMENT_SECOND = 61,
  CLIP_BONUS_TITLE_A = 62,
  CLIP_BONUS_TITLE_B = 63,
  CLIP_COUNT_IN_FIRST = 64,    // 3, 2, 1, GO: 64..67
  CLIP_BONUS_TIME_UP_A = 68,
  CLIP_BONUS_TIME_UP_B = 69,
  CLIP_MISSED_LATER = 70,      // a missed target: 71 at once, 70 after it
  CLIP_MISSED = 71,
  CLIP_REVEAL_FIRST = 72,
  CLIP_REVEAL_SECOND = 73,
  CLIP_BONUS_RESULT_OPENING_A = 74,
  CLIP_BONUS_RESULT_OPENING_B = 75,
  CLIP_BONUS_RESULT_COUNTED = 76,
  CLIP_BONUS_CERTIFICATE = 77,
  CLIP_END_OF_PLAY = 78,
  CLIP_CODES_USED_UP = 79,
  CLIP_END_OF_PLAY_SECOND_A = 80,
  CLIP_END_OF_PLAY_SECOND_B = 81,
  CLIP_MASCOT_FIRST = 82,      // the mascot's calls: 82..87
  CLIP_VOLUME_CHECK_A = 88,
  CLIP_VOLUME_CHECK_DEMO_A = 89,
  CLIP_VOLUME_CHECK_B = 90,
  CLIP_VOLUME_CHECK_DEMO_B = 91,
  CLIP_SECOND_GREETING_FIRST = 92,  // the attract's second greeting: 92, 93, 94
};
inline constexpr int kCountInClips = 4;
inline constexpr int kMascotClips = 6;
inline constexpr int kSecondGreetingClips = 3;

// Music: sound-pack entries, loaded when a screen starts them.
enum MusicEntry : int32_t {
  MUSIC_REVEAL = 3,            // the bonus object revealed, once
  MUSIC_VOLUME_CHECK = 16,     // once
  MUSIC_TITLE = 62,
  MUSIC_PLATE_SINKS = 75,      // before the bonus reveal, once
  MUSIC_QR_AND_DEMO = 144,     // the QR offer and the demonstration
  MUSIC_ANNOUNCEMENT = 165,    // the bonus announcement, once
  MUSIC_END_OF_PLAY = 238,     // once
  MUSIC_BONUS_PLAY = 244,
  MUSIC_HURRY = 253,           // the last ten seconds
  MUSIC_MISSED = 260,          // a missed bonus target, once
  MUSIC_PLAY = 327,            // the normal game
  MUSIC_NAME_ENTRY = 335,      // the name entry and the curtain editor
};
