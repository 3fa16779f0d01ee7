#pragma once
// The result of one play, handed from screen to screen and written into the record.
#include <cstdint>

#include "system/record/kuru_all_log.h"

inline constexpr int kPlayResultNameUnits = 8;

// The play time in seconds by the time setting 0..4 (setting 0 is a 5-second play).
inline constexpr int32_t g_PlaySeconds[kPlayTimeSettings] = {5, 150, 200, 250, 300};

// The play time of the record's (clamped) time setting.
inline int32_t PlaySecondsFor(const KuruAllLog& log) { return g_PlaySeconds[ClampPlayTime(log.playTime)]; }

struct STPlayResult {
  int32_t score = 26;       // balls served
  int32_t burnt = 0;
  int32_t bonusScore = 25;
  int32_t bonusGrade = 0;   // 0 none, 1..5
  int32_t rank = 8;         // 0 fail, 1..8
  int32_t designA = 1;
  int32_t designB = 0;
  char16_t name[kPlayResultNameUnits] = {u'ぽ', u'て', u'ろ', 0};
};

// Adds one play to its block: rank histogram, log entry, score, burnt and bonus statistics.
void AddPlayToRecord(KuruAllLog& log, const STPlayResult& play);

// Used entries of a block's play log, counted from the newest to the first unused one.
uint32_t CountPlayLog(const STScoreBlock& block);
