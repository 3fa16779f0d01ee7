#pragma once
// The voice-line scheduler: a situation asks for a line, one of its lines is picked (never
// the last one again), and one of that line's clips plays on the two voice-line channels in
// turn. A speaking line gives way only to a strictly higher priority, fading out while the new
// line starts on the other channel.
#include <cstdint>
#include <vector>

#include "engine/sound/sound_buffer.h"
#include "engine/sound/voice_line_table.h"

struct STVoiceLine {
  explicit STVoiceLine(const DSVoiceLineDef& row) : def(row) {}
  // Decodes the clips of the row (through the sound pack); false when any is missing.
  bool LoadClips();
  // One of the clips, at volume v, on the channel.
  void Play(int channel, float volume) const;

  DSVoiceLineDef def;
  DSSoundHandle clips[6];
  int32_t clipCount = 0;
};

struct STVoiceSituation {
  // The line to say next: -1 without lines.
  int32_t PickLine() const;
  void ResetPick() { lastPick = -1; }

  std::vector<STVoiceLine> lines;
  int32_t lastPick = -1;
};

class CVoiceScheduler {
 public:
  // Builds every line of the table with its clips; any clip missing leaves no lines at all.
  bool Load(const DSVoiceLineDef* table = g_VoiceLineTable);
  void Clear();
  void ResetPicks();
  bool Play(int32_t situation, float volume);
  void Stop();

  int ActiveChannel() const;
  const std::vector<STVoiceSituation>& Situations() const { return situations_; }

 private:
  int32_t currentSituation_ = -1;
  std::vector<STVoiceSituation> situations_;
  uint32_t toggle_ = 0;
  uint32_t lastPriority_ = 0;
};
