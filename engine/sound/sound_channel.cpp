#include "engine/sound/sound_channel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_bindings.h"
#include "engine/sound/sound_observer.h"

bool DSSoundChannel::SetSound(const DSSoundHandle& s) {
  Stop();
  sound = s;
  return HasSound();
}

void DSSoundChannel::Stop() {
  if (HasSound() && startedHere) sound->Stop();
  sound.Reset();
  startedHere = false;
  startDelay = 0;
  loopFlag = 0;
  hold = 0;
  fadeRemaining = fadeTotal = 0;
  fadeFrom = fadeTo = 0.0f;
}

bool DSSoundChannel::IsBusy() const { return HasSound() && (startDelay > 0 || sound->IsPlaying()); }

bool DSSoundChannel::Start(int32_t loop) {
  if (!HasSound()) return false;
  // Playing elsewhere (the same preloaded sound on another channel): play a duplicate.
  if (!startedHere && sound->IsPlaying()) {
    DSSoundBuffer* copy = sound->Duplicate();
    if (!copy) return false;
    sound = DSSoundHandle(copy);
  }
  sound->SetGain(0.0f, false);
  sound->SetLevel(1.0f);
  const bool ok = sound->Play(loop);
  sound->SetGain(std::clamp(volume, 0.0f, 1.0f), true);
  startedHere = ok;
  if (ok) EngineBindings::Current().soundObserver->SoundStarted(*this);
  return ok;
}

void DSSoundChannel::SetVolume(float v) {
  volume = v;
  if (HasSound() && sound->started && sound->IsPlaying() && startDelay == 0)
    sound->SetGain(v, !(FadeRunning() && hold == 0));
}

bool DSSoundChannel::PlayTimed(uint32_t delay, uint32_t holdMs, uint32_t fade, int32_t loop) {
  if (!HasSound()) return false;
  startDelay = 0;
  hold = holdMs;
  if (hold && fade) Fade(1.0f, 0.0f, fade);
  startDelay = delay;
  if (delay) {
    loopFlag = loop;
    return true;
  }
  return Start(loop);
}

void DSSoundChannel::MoveFrom(DSSoundChannel& other) {
  Stop();
  if (!other.HasSound()) return;
  sound = other.sound;
  startedHere = other.startedHere;
  startDelay = other.startDelay;
  loopFlag = other.loopFlag;
  hold = other.hold;
  fadeRemaining = other.fadeRemaining;
  fadeTotal = other.fadeTotal;
  fadeFrom = other.fadeFrom;
  fadeTo = other.fadeTo;
  other.sound.Reset();
  other.startedHere = false;
}

void DSSoundChannel::SetBufferLevel(float level) {
  if (HasSound()) sound->SetLevel(level);
}

float DSSoundChannel::CurrentFadeLevel() const {
  return fadeTo + (fadeFrom - fadeTo) * float(fadeRemaining) / float(fadeTotal);
}

bool DSSoundChannel::Fade(float from, float to, uint32_t ms) {
  if (!HasSound()) return false;
  if (from == to) ms = 0;
  if (startDelay < ms) {
    uint32_t t = ms - startDelay;
    float start = from;
    if (t > 0 && startDelay == 0 && hold == 0 && FadeRunning()) {
      // Re-targeted: go on from where the running fade stands, at the new fade's speed.
      start = CurrentFadeLevel();
      t = static_cast<uint32_t>(std::lround(double(t) * std::fabs(to - start) / std::fabs(to - from)));
    }
    if (t > 0) {
      SetBufferLevel(start);
      fadeRemaining = fadeTotal = t;
      fadeFrom = start;
      fadeTo = to;
      return true;
    }
  }
  if (to == 0.0f) {
    Stop();
  } else {
    SetBufferLevel(to);
    fadeRemaining = fadeTotal = 0;
    fadeFrom = from;
    fadeTo = to;
  }
  return true;
}

bool DSSoundChannel::Update(uint32_t elapsed, bool reapply) {
  if (!HasSound()) return false;
  if (startDelay) {
    if (elapsed < startDelay) {
      startDelay -= elapsed;
      return true;
    }
    startDelay = 0;
    Start(loopFlag);
  }
  if (!(sound->started && sound->IsPlaying())) {
    Stop();
    return true;
  }
  if (hold) {
    if (elapsed < hold) {
      hold -= elapsed;
      return true;
    }
    hold = 0;
    if (!FadeRunning()) Stop();
    return true;
  }
  if (FadeRunning()) {
    if (fadeRemaining <= elapsed) {
      fadeRemaining = 0;
      if (fadeTo != 0.0f)
        SetBufferLevel(fadeTo);
      else
        Stop();
      return true;
    }
    fadeRemaining -= elapsed;
    SetBufferLevel(CurrentFadeLevel());
    return true;
  }
  if (reapply) SetBufferLevel(sound->level);
  return true;
}
