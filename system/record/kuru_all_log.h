#pragma once
// The cabinet's one persistent record: calibration, counters, settings, play records and the
// error history. The bookkeeping store writes it whole, so its byte layout is a file format.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/geometry/touch_calibration.h"

static_assert(std::endian::native == std::endian::little, "the record is stored little-endian");

inline constexpr int kErrorHistoryEntries = 128;
inline constexpr int kPlayLogEntries = 10;
inline constexpr int kRankSlots = 9;
inline constexpr int kRareGrades = 4;
inline constexpr int kDifficultySettings = 3;
inline constexpr int kPlayTimeSettings = 5;
inline constexpr int kScoreBlocks = kDifficultySettings * kPlayTimeSettings;
inline constexpr int kPlayerNameUnits = 7;

struct STErrorHistoryEntry {
  uint32_t bootCount;
  uint32_t operatingSeconds;
  uint32_t moduleAndCode;   // module id << 16 | low 16 bits of the code
  uint32_t framesInModule;
};

struct STPlayLogEntry {
  uint32_t score;
  uint32_t bonusScore;
  uint32_t rank;
  uint16_t bonusGrade;
  uint16_t designA;
  uint16_t designB;
  char16_t name[kPlayerNameUnits];  // zero-ended; an empty name marks an unused entry
};

// Sum, count, minimum and maximum of one value over the plays of a block.
struct STScoreStat {
  uint32_t sum;
  uint32_t count;
  uint32_t minimum;
  uint32_t maximum;
};

struct STScoreBlock {
  STPlayLogEntry playLog[kPlayLogEntries];  // entry 0 newest
  uint32_t rankCount[kRankSlots];
  STScoreStat score;
  STScoreStat burnt;
  STScoreStat bonus;
  uint32_t rareCount[kRareGrades];  // bonus grades 2..5
};

struct KuruAllLog {
  DSTouchCalibration touchCalibration;
  uint32_t bootCount;
  uint32_t operatingSeconds;
  STErrorHistoryEntry errorHistory[kErrorHistoryEntries];  // entry 0 newest
  uint32_t total;     // coin plays, never reset
  uint32_t now;       // coin plays since the last bookkeeping clear
  uint32_t lastTime;  // NOW at the last clear
  uint32_t before;    // LAST TIME at the last clear
  int32_t masterVolume;
  int32_t bgmVolume;
  int32_t voiceVolume;
  int32_t seVolume;
  int32_t demoVolume;
  int32_t difficulty;  // 0 EASY, 1 DEFAULT, 2 HARD
  int32_t playTime;    // 0..4
  int32_t qrSwitch;
  uint32_t qrIssued;
  uint32_t qrLimit;
  STScoreBlock scoreBlocks[kScoreBlocks];  // index difficulty * 5 + play time
};

static_assert(sizeof(STErrorHistoryEntry) == 16);
static_assert(offsetof(STErrorHistoryEntry, bootCount) == 0);
static_assert(offsetof(STErrorHistoryEntry, operatingSeconds) == 4);
static_assert(offsetof(STErrorHistoryEntry, moduleAndCode) == 8);
static_assert(offsetof(STErrorHistoryEntry, framesInModule) == 12);

static_assert(sizeof(STPlayLogEntry) == 32);
static_assert(offsetof(STPlayLogEntry, score) == 0);
static_assert(offsetof(STPlayLogEntry, bonusScore) == 4);
static_assert(offsetof(STPlayLogEntry, rank) == 8);
static_assert(offsetof(STPlayLogEntry, bonusGrade) == 12);
static_assert(offsetof(STPlayLogEntry, designA) == 14);
static_assert(offsetof(STPlayLogEntry, designB) == 16);
static_assert(offsetof(STPlayLogEntry, name) == 18);

static_assert(sizeof(STScoreStat) == 16);
static_assert(sizeof(STScoreBlock) == 420);
static_assert(offsetof(STScoreBlock, playLog) == 0x000);
static_assert(offsetof(STScoreBlock, rankCount) == 0x140);
static_assert(offsetof(STScoreBlock, score) == 0x164);
static_assert(offsetof(STScoreBlock, score) + offsetof(STScoreStat, count) == 0x168);
static_assert(offsetof(STScoreBlock, score) + offsetof(STScoreStat, minimum) == 0x16C);
static_assert(offsetof(STScoreBlock, score) + offsetof(STScoreStat, maximum) == 0x170);
static_assert(offsetof(STScoreBlock, burnt) == 0x174);
static_assert(offsetof(STScoreBlock, bonus) == 0x184);
static_assert(offsetof(STScoreBlock, rareCount) == 0x194);

static_assert(sizeof(KuruAllLog) == 8476);
static_assert(offsetof(KuruAllLog, touchCalibration) == 0x000);
static_assert(offsetof(KuruAllLog, bootCount) == 0x040);
static_assert(offsetof(KuruAllLog, operatingSeconds) == 0x044);
static_assert(offsetof(KuruAllLog, errorHistory) == 0x048);
static_assert(offsetof(KuruAllLog, total) == 0x848);
static_assert(offsetof(KuruAllLog, now) == 0x84C);
static_assert(offsetof(KuruAllLog, lastTime) == 0x850);
static_assert(offsetof(KuruAllLog, before) == 0x854);
static_assert(offsetof(KuruAllLog, masterVolume) == 0x858);
static_assert(offsetof(KuruAllLog, bgmVolume) == 0x85C);
static_assert(offsetof(KuruAllLog, voiceVolume) == 0x860);
static_assert(offsetof(KuruAllLog, seVolume) == 0x864);
static_assert(offsetof(KuruAllLog, demoVolume) == 0x868);
static_assert(offsetof(KuruAllLog, difficulty) == 0x86C);
static_assert(offsetof(KuruAllLog, playTime) == 0x870);
static_assert(offsetof(KuruAllLog, qrSwitch) == 0x874);
static_assert(offsetof(KuruAllLog, qrIssued) == 0x878);
static_assert(offsetof(KuruAllLog, qrLimit) == 0x87C);
static_assert(offsetof(KuruAllLog, scoreBlocks) == 0x880);

// A record as constructed: all zero with the identity calibration.
void ResetRecord(KuruAllLog& log);

// The defaults and resets the test menu applies; none of them saves.
void ApplyStartDefaults(KuruAllLog& log);          // build at start, and CLEAR ALL
void ApplySpeakerDefaults(KuruAllLog& log);        // five volumes 10
void ApplyGameDefaults(KuruAllLog& log);           // difficulty, time, blocks, QR switch
void ApplyConfigDefaults(KuruAllLog& log);         // difficulty 1, play time 2
void ClearBookkeeping(KuruAllLog& log);            // BEFORE := LAST, LAST := NOW, NOW := 0
void ClearPlayRecords(KuruAllLog& log);
void ClearErrorHistory(KuruAllLog& log);

// The stored difficulty (0..2) and play-time (0..4) settings as every reader uses them: a damaged
// value never reaches outside the tables indexed by them.
int32_t ClampDifficulty(int32_t stored);
int32_t ClampPlayTime(int32_t stored);

// The play-record block of the settings, each clamped to its range.
int32_t ScoreBlockIndex(const KuruAllLog& log);

// Entry 0 := {boot count, seconds, module << 16 | code, frames}; entry 127 drops out. Code 0
// leaves the history unchanged.
void PushErrorHistory(int32_t code, KuruAllLog& log, int32_t moduleId, uint32_t framesInModule);
