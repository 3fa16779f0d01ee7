#include "engine/sound/sound_pack.h"

#include <algorithm>

#include "engine/app/app_links.h"
#include "engine/file/pak_file.h"
#include "engine/sound/create_sound.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_observer.h"
#include "platform/os/random.h"

const int32_t SoundIdTable[kSoundIdCount] = {
    248, 336, 236, 169, 64,  17,  99,  140, 318, 268,  // 0-9
    18,  68,  135, 97,  340, 249, 168, 232, 71,  15,   // 10-19
    177, 222, 325, 267, 149, 87,  6,   78,  237, 161,  // 20-29
    92,  150, 76,  0,   223, 182, 261, 324, 147, 43,   // 30-39
    67,  231, 141, 51,  82,  306, 326, 219, 179, 312,  // 40-49
    4,   88,  148, 10,  81,  12,  130, 52,  167, 291,  // 50-59
    211, 31,  186, 254, 332, 239, 160, 296, 33,  26,   // 60-69
    191, 292, 206, 284, 123, 277, 38,  117, 319, 28,   // 70-79
    49,  116, 233, 320, 293, 166, 273, 298, 47,  120,  // 80-89
    294, 193, 221, 200, 334,                           // 90-94
};

namespace {

constexpr uint32_t kBgmFadeInMs = 3000;

float SettingGain(uint32_t setting) { return float(setting) * 0.1f; }

// The lowest channel of the range that holds nothing, or a sound that has ended.
DSSoundChannel* FirstFree(int first, int last) {
  if (!g_SoundManager) return nullptr;
  for (int i = first; i <= last; ++i)
    if (!g_SoundManager->IsPlayingSound(i, nullptr)) return g_SoundManager->GetChannel(i);
  return nullptr;
}

// Plays `sound` on a free channel of the range at `volume` with the given timeline.
void PlayOnFree(int first, int last, const DSSoundHandle& sound, float volume, uint32_t delay, uint32_t hold,
                uint32_t fade, int32_t loop) {
  if (sound.Empty()) return;
  DSSoundChannel* ch = FirstFree(first, last);
  if (!ch) return;
  ch->SetVolume(volume);
  if (ch->SetSound(sound)) ch->PlayTimed(delay, hold, fade, loop);
}

int CountBusy(const DSSoundHandle& sound, int first, int last) {
  int n = 0;
  for (int i = first; i <= last; ++i)
    if (g_SoundManager->IsPlayingSound(i, sound.Get())) ++n;
  return n;
}

void PlayMusicAtBgmVolume(const DSSoundHandle& sound, uint32_t ms, int32_t loop) {
  if (!g_SoundManager) return;
  g_SoundManager->SetMusicVolume(GetGroupVolume(VOL_BGM));
  g_SoundManager->PlayMusic(ms, sound, loop);
}

}  // namespace

bool PakFileSoundPakEntries::Entry(uint32_t index, const uint8_t** data, uint32_t* size) {
  DSFILE_DATA entry;
  if (!pak_.GetEntry(index, &entry)) return false;
  *data = entry.data;
  *size = entry.size;
  return true;
}

DSSoundHandle LoadSoundFromPak(DSSoundState* state, int32_t entry) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!state || entry < 0 || !state->entries->Entry(uint32_t(entry), &data, &size))
    return DSSoundHandle();
  return CreateSound(data, size, entry);
}

DSSoundState* ResidentSound() {
  return EngineBindings::Current().resident->Sound();
}

DSSoundHandle LoadPakSound(int32_t entry) { return LoadSoundFromPak(ResidentSound(), entry); }

DSSoundHandle GetSound(int32_t id) {
  const DSSoundState* state = ResidentSound();
  if (!state || id < 0 || id >= kSoundIdCount || size_t(id) >= state->sounds.size()) return DSSoundHandle();
  return state->sounds[id];
}

void LoadSoundTable(DSSoundState* state) {
  if (!state) return;
  state->sounds.assign(kSoundIdCount, DSSoundHandle());
  for (int id = 0; id < kSoundIdCount; ++id) state->sounds[id] = LoadSoundFromPak(state, SoundIdTable[id]);
}

void ApplyVolumeSettings(DSSoundState* state, const DSVolumeSettings& s) {
  if (state) {
    state->gains[DSSoundState::GAIN_BGM] = SettingGain(s.bgm);
    state->gains[DSSoundState::GAIN_VOICE] = SettingGain(s.voice);
    state->gains[DSSoundState::GAIN_SE] = SettingGain(s.se);
    state->gains[DSSoundState::GAIN_DEMO] = SettingGain(s.demo);
  }
  if (g_SoundManager) g_SoundManager->SetMasterVolume(SettingGain(s.master));
}

float GetGroupVolume(DSVolumeGroup group) {
  const DSSoundState* state = ResidentSound();
  if (!state) return 1.0f;
  const float* g = state->gains;
  float v = 1.0f;
  switch (group) {
    case VOL_BGM: v = g[DSSoundState::GAIN_BGM]; break;
    case VOL_VOICE: v = g[DSSoundState::GAIN_VOICE]; break;
    case VOL_SE: v = g[DSSoundState::GAIN_SE]; break;
    case VOL_DEMO: return g[DSSoundState::GAIN_DEMO];
    case VOL_MASTER: return g_SoundManager ? g_SoundManager->MasterVolume() : 1.0f;
  }
  return state->attractDemo ? v * g[DSSoundState::GAIN_DEMO] : v;
}

void PlayBgm(const DSSoundHandle& sound, uint32_t ms) { PlayMusicAtBgmVolume(sound, ms, 1); }
void PlayBgmOnce(const DSSoundHandle& sound, uint32_t ms) { PlayMusicAtBgmVolume(sound, ms, 0); }

void PlayBgmFadeIn(const DSSoundHandle& sound) {
  PlayBgm(sound, kBgmFadeInMs);
  if (g_SoundManager) g_SoundManager->GetChannel(SND_CH_BGM)->Fade(0.0f, 1.0f, kBgmFadeInMs);
}

void FadeOutBgm(uint32_t ms) {
  if (g_SoundManager) g_SoundManager->GetChannel(SND_CH_BGM)->Fade(1.0f, 0.0f, ms);
}

void PlaySe(int32_t id) {
  PlayOnFree(SND_CH_SE_FIRST, SND_CH_SE_LAST, GetSound(id), GetGroupVolume(VOL_SE), 0, 0, 0, 0);
}

void PlaySeLimited(int32_t max, int32_t id) {
  if (!g_SoundManager) return;
  // A limit of 0 means the same as 1: only when no copy plays.
  if (CountBusy(GetSound(id), SND_CH_SE_FIRST, SND_CH_VOICE_LAST) >= std::max(max, 1)) return;
  PlaySe(id);
}

void PlaySeTimed(int32_t id, uint32_t delay, uint32_t hold, uint32_t fade, int32_t loop) {
  PlayOnFree(SND_CH_SE_FIRST, SND_CH_SE_LAST, GetSound(id), GetGroupVolume(VOL_SE), delay, hold, fade, loop);
}

void PlaySeLoop(int channel, int32_t id) {
  if (!g_SoundManager) return;
  DSSoundChannel* ch = g_SoundManager->GetChannel(channel);
  if (!ch) return;
  ch->SetVolume(GetGroupVolume(VOL_SE));
  g_SoundManager->Play(channel, GetSound(id), 1);
}

void FadeOutSe(int32_t id, uint32_t ms) {
  if (!g_SoundManager) return;
  DSSoundHandle sound = GetSound(id);
  if (sound.Empty()) return;
  for (int i = SND_CH_SE_FIRST; i <= SND_CH_VOICE_LAST; ++i)
    if (g_SoundManager->IsPlayingSound(i, sound.Get())) g_SoundManager->GetChannel(i)->FadeOut(ms);
}

void StopSoundChannel(int channel) {
  if (!g_SoundManager) return;
  if (DSSoundChannel* ch = g_SoundManager->GetChannel(channel); ch && ch->HasSound()) ch->Stop();
}

bool RollSixInTen() { return plat::Rand() % 10 < 6; }
bool CoinFlip() { return (plat::Rand() & 1) == 0; }

void PlayVoiceClip(int32_t id) {
  PlayOnFree(SND_CH_VOICE_FIRST, SND_CH_VOICE_LAST, GetSound(id), GetGroupVolume(VOL_VOICE), 0, 0, 0, 0);
}

void PlayVoiceClipDelayed(uint32_t delay, int32_t id) {
  PlayOnFree(SND_CH_VOICE_FIRST, SND_CH_VOICE_LAST, GetSound(id), GetGroupVolume(VOL_VOICE), delay, 0, 0, 0);
}

void PlaySeNoDemo(int32_t id, uint32_t delay, int32_t flag) {
  float volume = 1.0f;
  if (const DSSoundState* state = ResidentSound())
    volume = state->gains[flag ? DSSoundState::GAIN_SE : DSSoundState::GAIN_VOICE];
  PlayOnFree(SND_CH_SE_FIRST, SND_CH_SE_LAST, GetSound(id), volume, delay, 0, 0, 0);
}

bool RequestVoice(int32_t situation) {
  DSSoundState* state = ResidentSound();
  if (!state) return false;
  const bool played = state->voice.Play(situation, GetGroupVolume(VOL_VOICE));
  EngineBindings::Current().soundObserver->VoiceRequested(situation, played);
  return played;
}

void StopVoice() {
  if (DSSoundState* state = ResidentSound()) state->voice.Stop();
}

bool IsVoicePlaying() {
  const DSSoundState* state = ResidentSound();
  return state && g_SoundManager && g_SoundManager->IsPlayingSound(state->voice.ActiveChannel(), nullptr);
}
