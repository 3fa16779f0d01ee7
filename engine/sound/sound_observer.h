#pragma once
// Sees what the sound helpers start (EngineBindings::soundObserver); tests record the sounds of a
// screen through it. By default nobody listens.
#include <cstdint>

class DSSoundChannel;

class ISoundObserver {
 public:
  virtual ~ISoundObserver() = default;
  // A channel started playing (after any start delay).
  virtual void SoundStarted(const DSSoundChannel& channel) = 0;
  // A voice-line request, and whether a line started.
  virtual void VoiceRequested(int32_t situation, bool played) = 0;
};

class NoSoundObserver : public ISoundObserver {
 public:
  void SoundStarted(const DSSoundChannel&) override {}
  void VoiceRequested(int32_t, bool) override {}
};
