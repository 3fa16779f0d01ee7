/*
 * Checks the grading functions against worked numbers: the pass flag per difficulty, the rank
 * built from score, bonus and time settings, the grade of the bonus time in tenths, the reveal
 * grade per kind and the celebration flags per rank. Settings and Play build the smallest inputs
 * these calls take. Each case is traced with SCOPED_TRACE or a streamed message, so a failing case
 * names its inputs.
 */
#include "game/grading/grading.h"

#include <gtest/gtest.h>

namespace {

// Value-initialised, so every field other than difficulty and play time starts at zero.
KuruAllLog Settings(int32_t difficulty, int32_t playTime) {
  KuruAllLog log{};
  log.difficulty = difficulty;
  log.playTime = playTime;
  return log;
}

STPlayResult Play(int32_t score, int32_t bonus) {
  STPlayResult p;
  p.score = score;
  p.bonusScore = bonus;
  return p;
}

TEST(Grading, PassTestAtEachThresholdAndAStoredDifficultyAboveTwo) {
  struct Case { int32_t difficulty, score, expected; };
  // Pass thresholds of 30, 50 and 60 for difficulties 0, 1 and 2. Difficulty 5 gives the same
  // results as 2, so a stored value above two is graded as two.
  const Case cases[] = {{0, 29, 0}, {0, 30, 1}, {1, 49, 0}, {1, 50, 1}, {2, 59, 0}, {2, 60, 1}, {5, 59, 0}, {5, 60, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " score " << c.score);
    // 0xAA starts the flag at neither 0 nor 1, so the check shows the call wrote the flag on a
    // fail as well as on a pass.
    uint8_t pass = 0xAA;
    EXPECT_EQ(PassNormalGame(Settings(c.difficulty, 2), Play(c.score, 0), &pass), c.expected);
    EXPECT_EQ(pass, c.expected);
    // GradePlay's pass test agrees and writes the flag too.
    uint8_t pass2 = 0xAA;
    // The same score through GradePlay with the clamped difficulty and kPassTestBonus must give
    // the same answer as PassNormalGame.
    EXPECT_EQ(GradePlay(c.score, 200, ClampDifficulty(c.difficulty), kPassTestBonus, &pass2), c.expected);
    EXPECT_EQ(pass2, c.expected);
  }
}

TEST(Grading, RankWorkedCases) {
  struct Case { int32_t difficulty, playTime, score, bonus, rank; };
  const Case cases[] = {
      {1, 1, 140, 20, 4},  // 25 / 0.9 = 27.8 -> 27 + 20 = 47
      {0, 2, 100, 30, 3},  // the difference below -35 adds nothing
      {2, 4, 290, 50, 4},  // 25 / 3.0 -> 8 + 50 = 58
      {0, 1, 150, 0, 5},   // 35 / 0.525 -> 66
      {0, 1, 136, 0, 4},   // 40
      {0, 1, 130, 0, 3},   // 28
      {1, 1, 142, 0, 3},   // 27 / 0.90000004 truncates to 29, not 30
      {1, 1, 142, 6, 3},   // 29 + 6 = 35; a double 0.6 would give 30 + 6 = 36, rank 4
      {5, 9, 290, 50, 4},  // stored settings beyond the range clamp to 2 and 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " time " << c.playTime << " score " << c.score
                                    << " bonus " << c.bonus);
    EXPECT_EQ(GradeAfterBonus(Settings(c.difficulty, c.playTime), Play(c.score, c.bonus)), c.rank);
  }
}

TEST(Grading, RankBoundsAddTheBonusPointForPoint) {
  // A normal score far below the seconds adds nothing, so x is the bonus alone.
  const std::pair<int32_t, int32_t> bounds[] = {{0, 1},  {15, 1}, {16, 2}, {25, 2}, {26, 3}, {35, 3}, {36, 4}, {59, 4},
                                                {60, 5}, {69, 5}, {70, 6}, {79, 6}, {80, 7}, {89, 7}, {90, 8}, {500, 8}};
  for (auto [x, rank] : bounds) {
    uint8_t pass = 7;
    // With score 0, x is the bonus alone, so each pair marks the lowest or highest x of a rank.
    // For example, 16 to 25 is rank 2, 36 to 59 is rank 4, and 90 and above stays 8.
    EXPECT_EQ(GradePlay(0, 200, 1, x, &pass), rank) << "x " << x;
    EXPECT_EQ(pass, 7) << "the rank leaves the pass flag alone";
  }
}

TEST(Grading, TimeSettingZeroIsAFiveSecondPlayAndGivesRankEight) {
  // (50 - 5 + 35) / (0.05 x 0.6) = 2666
  EXPECT_EQ(GradeAfterBonus(Settings(1, 0), Play(50, 0)), 8);
  // Even a score of 0 lands far above the 90 that rank 8 needs.
  EXPECT_EQ(GradeAfterBonus(Settings(1, 0), Play(0, 0)), 8);  // 30 / 0.03 = 1000
}

TEST(Grading, BonusTimeGradeBounds) {
  const std::pair<int32_t, int> cases[] = {{0, 1},   {159, 1}, {160, 2}, {179, 2}, {180, 3}, {199, 3},
                                           {200, 4}, {209, 4}, {210, 5}, {300, 5}, {-5, 1}};
  // The grade is clamped at both ends: -5 tenths grades like 0, and 300 stays at 5.
  for (auto [tenths, grade] : cases) EXPECT_EQ(GradeBonusTime(tenths), grade) << "tenths " << tenths;
}

TEST(Grading, RevealGradeByKindAndTheBonusGradeItGives) {
  // Kinds 0, 1 and 6 give grade 0 even when revealed.
  const int32_t byKind[] = {0, 0, 3, 2, 1, 4, 0};  // kinds 0-6
  for (uint8_t kind = 0; kind <= 6; ++kind) {
    EXPECT_EQ(RevealGrade(true, kind), byKind[kind]) << "kind " << int(kind);
    EXPECT_EQ(RevealGrade(false, kind), 0) << "kind " << int(kind) << " not revealed";
  }
  // The bonus grade is 1 + the reveal grade: kind 5 -> 5, 2 -> 4, 3 -> 3, 4 -> 2, 1 -> 1.
  EXPECT_EQ(1 + RevealGrade(true, 5), 5);
  EXPECT_EQ(1 + RevealGrade(true, 2), 4);
  EXPECT_EQ(1 + RevealGrade(true, 4), 2);
}

TEST(Grading, CelebrationByRank) {
  // Ranks 0 and 9 get nothing. Rank 2 gets confetti alone, rank 3 fireworks alone, and ranks 4 to
  // 8 both.
  const int32_t levels[] = {0, 1, 2, 4, 6, 6, 6, 6, 6, 0};  // ranks 0-9
  for (int32_t rank = 0; rank <= 9; ++rank) {
    const int32_t c = RankToCelebration(rank);
    EXPECT_EQ(c, levels[rank]) << "rank " << rank;
    EXPECT_EQ((c & kCelebrateConfetti) != 0, rank >= 2 && rank != 3 && rank <= 8) << "rank " << rank;
    EXPECT_EQ((c & kCelebrateFireworks) != 0, rank >= 3 && rank <= 8) << "rank " << rank;
  }
}

}  // namespace
