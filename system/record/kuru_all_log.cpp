#include "system/record/kuru_all_log.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kDefaultVolume = 10;
constexpr int32_t kDefaultDifficulty = 1;
constexpr int32_t kDefaultPlayTime = 2;
constexpr int32_t kDefaultQrSwitch = 1;
}  // namespace

void ResetRecord(KuruAllLog& log) {
  std::memset(&log, 0, sizeof log);
  log.touchCalibration = kIdentityTouchCalibration;
}

void ApplyStartDefaults(KuruAllLog& log) {
  ApplySpeakerDefaults(log);
  ApplyGameDefaults(log);
}

void ApplySpeakerDefaults(KuruAllLog& log) {
  log.masterVolume = log.bgmVolume = log.voiceVolume = log.seVolume = log.demoVolume =
      kDefaultVolume;
}

void ApplyGameDefaults(KuruAllLog& log) {
  ApplyConfigDefaults(log);
  ClearPlayRecords(log);
  log.qrSwitch = kDefaultQrSwitch;
}

void ApplyConfigDefaults(KuruAllLog& log) {
  log.difficulty = kDefaultDifficulty;
  log.playTime = kDefaultPlayTime;
}

void ClearBookkeeping(KuruAllLog& log) {
  log.before = log.lastTime;
  log.lastTime = log.now;
  log.now = 0;
}

void ClearPlayRecords(KuruAllLog& log) { std::memset(log.scoreBlocks, 0, sizeof log.scoreBlocks); }

void ClearErrorHistory(KuruAllLog& log) {
  std::memset(log.errorHistory, 0, sizeof log.errorHistory);
}

int32_t ClampDifficulty(int32_t stored) { return std::clamp(stored, 0, kDifficultySettings - 1); }
int32_t ClampPlayTime(int32_t stored) { return std::clamp(stored, 0, kPlayTimeSettings - 1); }

int32_t ScoreBlockIndex(const KuruAllLog& log) {
  return ClampDifficulty(log.difficulty) * kPlayTimeSettings + ClampPlayTime(log.playTime);
}

void PushErrorHistory(int32_t code, KuruAllLog& log, int32_t moduleId, uint32_t framesInModule) {
  if (code == 0) return;
  std::memmove(&log.errorHistory[1], &log.errorHistory[0],
               sizeof(STErrorHistoryEntry) * (kErrorHistoryEntries - 1));
  log.errorHistory[0] = {log.bootCount, log.operatingSeconds,
                         (static_cast<uint32_t>(moduleId) << 16) | (static_cast<uint32_t>(code) & 0xFFFFu),
                         framesInModule};
}
