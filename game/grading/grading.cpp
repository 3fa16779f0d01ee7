/*
 * Turns one play's numbers into grades through fixed tables, clamping difficulty and rank into the
 * tables' ranges before any lookup.
 */
#include "game/grading/grading.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<int32_t, kDifficultySettings> kPassThreshold = {30, 50, 60};
// Single-precision factors, widened: 0.6f lies slightly above 0.6, which decides some ranks.
constexpr std::array<float, kDifficultySettings> kLevelFactor = {0.35f, 0.6f, 1.0f};
// Inclusive upper bounds of ranks 1-7; above the last is rank 8.
constexpr std::array<int32_t, 7> kRankBounds = {15, 25, 35, 59, 69, 79, 89};
constexpr std::array<int32_t, 9> kCelebration = {0, 1, 2, 4, 6, 6, 6, 6, 6};
// Tenths left below each bound give grades 1-4; the rest 5.
constexpr std::array<int32_t, 4> kBonusTimeBounds = {160, 180, 200, 210};

int32_t LevelOf(int32_t level) { return level < 0 ? 0 : (level >= kDifficultySettings ? kDifficultySettings - 1 : level); }

int32_t RankOf(int32_t score, int32_t seconds, int32_t level, int32_t bonus) {
  const double factor = static_cast<double>(kLevelFactor[static_cast<size_t>(LevelOf(level))]);
  // For example score 50, 90 seconds, level 2: (50 - 90 + 35) / (0.9 × 1.0) = -5.6, truncated to
  // -5 and raised to 0; a bonus of 20 then gives 20, which is rank 2.
  const double q = (static_cast<double>(score - seconds) + 35.0) / ((seconds / 100.0) * factor);
  int32_t x = static_cast<int32_t>(std::trunc(q));
  if (x < 0) x = 0;
  // 32-bit addition as stored; the bonus is at most a few hundred turns.
  x = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(bonus));
  for (size_t i = 0; i < kRankBounds.size(); ++i) {
    if (x <= kRankBounds[i]) return static_cast<int32_t>(i) + 1;
  }
  return 8;
}

}  // namespace

int32_t PassThreshold(int32_t level) { return kPassThreshold[static_cast<size_t>(LevelOf(level))]; }

int32_t GradePlay(int32_t score, int32_t seconds, int32_t level, int32_t bonus, uint8_t* pass) {
  // The pass test returns before the rank formula, so the zero seconds passed by PassNormalGame
  // are never divided by.
  if (bonus != kPassTestBonus) return RankOf(score, seconds, level, bonus);
  const bool passed = score >= PassThreshold(level);
  // A null pass still returns the verdict.
  if (pass) *pass = passed ? 1 : 0;
  return passed ? 1 : 0;
}

int32_t PassNormalGame(const KuruAllLog& record, const STPlayResult& play, uint8_t* pass) {
  if (pass) *pass = 0;
  return GradePlay(play.score, 0, ClampDifficulty(record.difficulty), kPassTestBonus, pass);
}

int32_t GradeAfterBonus(const KuruAllLog& record, const STPlayResult& play) {
  uint8_t unused = 0;
  const int32_t seconds = g_PlaySeconds[ClampPlayTime(record.playTime)];
  return GradePlay(play.score, seconds, ClampDifficulty(record.difficulty), play.bonusScore, &unused);
}

uint8_t GradeBonusTime(int32_t tenthsLeft) {
  // For example 170 tenths left is below 180 but not below 160, so grade 2; 210 or more gives 5.
  for (size_t i = 0; i < kBonusTimeBounds.size(); ++i) {
    if (tenthsLeft < kBonusTimeBounds[i]) return static_cast<uint8_t>(i + 1);
  }
  return 5;
}

int32_t RevealGrade(bool revealed, uint8_t kind) {
  if (!revealed) return 0;
  switch (kind) {
    // Kinds 2-5 map to 3, 2, 1 and 4; any other kind is 0 even when revealed.
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    case 5: return 4;
    default: return 0;
  }
}

int32_t RankToCelebration(int32_t rank) {
  // Rank 2 sets only the confetti bit, rank 3 only the fireworks bit, and ranks 4-8 both.
  if (rank < 0 || rank >= static_cast<int32_t>(kCelebration.size())) return 0;
  return kCelebration[static_cast<size_t>(rank)];
}
