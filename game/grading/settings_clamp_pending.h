#pragma once
// Until the record's own clamps land: the same ranges as its score-block index.
#include <algorithm>
#include <cstdint>

#include "system/record/kuru_all_log.h"

inline int32_t ClampDifficulty(int32_t stored) { return std::clamp(stored, 0, kDifficultySettings - 1); }
inline int32_t ClampPlayTime(int32_t stored) { return std::clamp(stored, 0, kPlayTimeSettings - 1); }
