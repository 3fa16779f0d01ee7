#pragma once
// The grades of one play: the pass test after the normal game, the rank 1-8 after the bonus
// game, the bonus time grade that picks what the large griddle reveals, the bonus grade stored
// with the play, and the celebration level of the result screen. Pure functions: the screens
// that call them store the results.
#include <cstdint>

#include "system/record/kuru_all_log.h"
#include "system/record/play_result.h"

// The bonus score that asks GradePlay for the pass test instead of the rank.
inline constexpr int32_t kPassTestBonus = -1;

// Celebration bits of RankToCelebration.
inline constexpr int32_t kCelebrateConfetti = 2;
inline constexpr int32_t kCelebrateFireworks = 4;

// The served balls needed to pass, by the clamped difficulty.
int32_t PassThreshold(int32_t level);

// bonus == kPassTestBonus: 1 and *pass = 1 when score reaches the difficulty's threshold, else
// 0 and *pass = 0. Any other bonus: the rank 1-8, *pass untouched.
int32_t GradePlay(int32_t score, int32_t seconds, int32_t level, int32_t bonus, uint8_t* pass);

// The pass test on the play result's score with the record's difficulty.
int32_t PassNormalGame(const KuruAllLog& record, const STPlayResult& play, uint8_t* pass);
// The rank 1-8 from the play result and the record's settings.
int32_t GradeAfterBonus(const KuruAllLog& record, const STPlayResult& play);

// 1..5 from the tenths of a second left when the bonus count first reached its target.
uint8_t GradeBonusTime(int32_t tenthsLeft);

// 0..4 from the large griddle's reveal state: 0 when nothing was revealed.
int32_t RevealGrade(bool revealed, uint8_t kind);

// Bits kCelebrateConfetti and kCelebrateFireworks for rank 0..8; 0 for any other rank.
int32_t RankToCelebration(int32_t rank);
