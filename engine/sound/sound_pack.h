#pragma once
// Sounds by id and by sound-pack entry, the volume groups, and the helpers the screens play
// sounds with (they pick the channel, apply the group's volume and start the sound).
#include <cstdint>
#include <vector>

#include "engine/core/engine_bindings.h"
#include "engine/sound/sound_buffer.h"
#include "engine/sound/voice_scheduler.h"

class CMEMPakFile;

constexpr int kSoundIdCount = 95;
// Sound id -> sound-pack entry.
extern const int32_t SoundIdTable[kSoundIdCount];

enum DSVolumeGroup { VOL_MASTER, VOL_BGM, VOL_VOICE, VOL_SE, VOL_DEMO };

// The five volume settings of the record, each 0..10 (read as unsigned).
struct DSVolumeSettings {
  uint32_t master = 10;
  uint32_t bgm = 10;
  uint32_t voice = 10;
  uint32_t se = 10;
  uint32_t demo = 10;
};

// Where the sound state finds the sound pack's entries (DSSoundState::entries).
class ISoundPakEntries {
 public:
  virtual ~ISoundPakEntries() = default;
  // The entry `index`: false when the pack is not open or the index is not below its entry
  // count.
  virtual bool Entry(uint32_t index, const uint8_t** data, uint32_t* size) = 0;
};

// No sound pack: no entry.
class NoSoundPakEntries : public ISoundPakEntries {
 public:
  bool Entry(uint32_t, const uint8_t**, uint32_t*) override { return false; }
};

// The entries of an open pack file, which outlives them.
class PakFileSoundPakEntries : public ISoundPakEntries {
 public:
  explicit PakFileSoundPakEntries(const CMEMPakFile& pak) : pak_(pak) {}
  bool Entry(uint32_t index, const uint8_t** data, uint32_t* size) override;

 private:
  const CMEMPakFile& pak_;
};

// The sound state that the resident module owns: the sound pack, the sounds by id, the
// voice-line scheduler, the attract-demo flag and the group gains. The helpers below reach it
// through the resident link (ResidentSound); without it every helper does nothing.
struct DSSoundState {
  enum Gain { GAIN_BGM, GAIN_SE, GAIN_VOICE, GAIN_DEMO, GAIN_COUNT };

  ISoundPakEntries* entries = DefaultSeam<NoSoundPakEntries>();  // never null
  std::vector<DSSoundHandle> sounds;  // by sound id
  CVoiceScheduler voice;
  uint8_t attractDemo = 0;
  float gains[GAIN_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f};
};
// The running resident module's sound state, or null: EngineBindings::resident's, which the
// program binds to the resident module's link (BindProgram, brgame/wiring.cpp).
DSSoundState* ResidentSound();

// Loading.
DSSoundHandle LoadSoundFromPak(DSSoundState* state, int32_t entry);
DSSoundHandle LoadPakSound(int32_t entry);
DSSoundHandle GetSound(int32_t id);
// Fills the state's sound table from the pack (one sound per id).
void LoadSoundTable(DSSoundState* state);
void ApplyVolumeSettings(DSSoundState* state, const DSVolumeSettings& settings);
// A group's channel volume: its gain, times the DEMO gain while the attract demo runs;
// 1.0 without a resident module.
float GetGroupVolume(DSVolumeGroup group);

// Music (channels 17 and 18).
void PlayBgm(const DSSoundHandle& sound, uint32_t ms);
void PlayBgmOnce(const DSSoundHandle& sound, uint32_t ms);
void PlayBgmFadeIn(const DSSoundHandle& sound);
void FadeOutBgm(uint32_t ms);

// Effects (channels 0-7) and voice clips (8-10); a request finding no free channel is dropped.
void PlaySe(int32_t id);
void PlaySeLimited(int32_t max, int32_t id);
void PlaySeTimed(int32_t id, uint32_t delay, uint32_t hold, uint32_t fade, int32_t loop);
void PlaySeLoop(int channel, int32_t id);
void FadeOutSe(int32_t id, uint32_t ms);
void StopSoundChannel(int channel);
void PlayVoiceClip(int32_t id);
void PlayVoiceClipDelayed(uint32_t delay, int32_t id);
// The screens' choice between two voice clips, on the process generator: the first of the two
// when rand() % 10 < 6, and an even draw for an even chance.
bool RollSixInTen();
bool CoinFlip();
void PlaySeNoDemo(int32_t id, uint32_t delay, int32_t flag);

// Voice lines (channels 15 and 16).
bool RequestVoice(int32_t situation);
void StopVoice();
bool IsVoicePlaying();
