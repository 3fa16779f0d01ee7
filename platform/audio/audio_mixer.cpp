#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/os/clock.h"

namespace plat {
namespace {
constexpr float kSampleScale = 1.0f / 32768.0f;

// Mixes one voice into out; returns false when a one-shot reached its end.
bool MixVoiceInto(MixVoice& v, float* out, uint32_t frames) {
  const PcmSamples& pcm = *v.pcm;
  const uint64_t length = uint64_t(pcm.frames) << 32;
  const int16_t* s = pcm.samples.data();
  const bool stereo = pcm.channels == 2;
  for (uint32_t i = 0; i < frames; ++i) {
    if (v.position >= length) {
      if (!v.looping) return false;
      v.position %= length;
    }
    const uint32_t index = uint32_t(v.position >> 32);
    uint32_t next = index + 1;
    if (next >= pcm.frames) next = v.looping ? 0 : index;
    const float frac = float(uint32_t(v.position)) * (1.0f / 4294967296.0f);
    float left, right;
    if (stereo) {
      left = s[2 * index] + (s[2 * next] - s[2 * index]) * frac;
      right = s[2 * index + 1] + (s[2 * next + 1] - s[2 * index + 1]) * frac;
    } else {
      left = right = s[index] + (s[next] - s[index]) * frac;
    }
    const float g = v.amplitude * kSampleScale;
    out[2 * i] += left * g;
    out[2 * i + 1] += right * g;
    v.position += v.step;
  }
  return v.looping || v.position < length;
}
}  // namespace

std::unique_lock<std::mutex> AudioMixer::Lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  CatchUpLocked();
  return lock;
}

void AudioMixer::Activate(const std::shared_ptr<MixVoice>& voice) {
  if (voice->active) return;
  voice->active = true;
  voices_.push_back(voice);
}

void AudioMixer::Render(float* out, uint32_t frames) {
  std::fill(out, out + size_t(frames) * kChannels, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  MixLocked(out, frames);
  for (size_t i = 0; i < size_t(frames) * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::SetClockDriven(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  clockDriven_ = on;
  lastMs_ = TimeGetTime();
}

uint64_t AudioMixer::StepFor(uint32_t rate) { return (uint64_t(rate) << 32) / kRate; }

float AudioMixer::AmplitudeFor(int32_t hundredthsDb) {
  if (hundredthsDb <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0));
}

void AudioMixer::CatchUpLocked() {
  if (!clockDriven_) return;
  const uint32_t now = TimeGetTime();
  const uint32_t elapsed = now - lastMs_;
  lastMs_ = now;
  if (elapsed) AdvanceLocked(uint64_t(elapsed) * (kRate / 1000));
}

void AudioMixer::MixLocked(float* out, uint32_t frames) {
  for (auto& v : voices_)
    if (v->playing && !MixVoiceInto(*v, out, frames)) v->playing = false;
  DropStoppedLocked();
}

void AudioMixer::AdvanceLocked(uint64_t frames) {
  frames = std::min<uint64_t>(frames, uint64_t(1) << 28);  // keeps the product below 2^64
  for (auto& v : voices_) {
    if (!v->playing) continue;
    const uint64_t length = uint64_t(v->pcm->frames) << 32;
    v->position += v->step * frames;
    if (v->position < length) continue;
    if (v->looping)
      v->position %= length;
    else
      v->playing = false;
  }
  DropStoppedLocked();
}

void AudioMixer::DropStoppedLocked() {
  auto stopped = [](const std::shared_ptr<MixVoice>& v) {
    if (v->playing) return false;
    v->active = false;
    return true;
  };
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), stopped), voices_.end());
}

}  // namespace plat
