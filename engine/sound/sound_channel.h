#pragma once
// One playback channel of the sound manager: the sound it holds and a small timeline on it
// (a start delay, a hold after which it stops or fades, a linear level fade).
#include <cstdint>

#include "engine/sound/sound_buffer.h"

class DSSoundChannel {
 public:
  // Stops what this channel plays and holds the given sound (shared); true when it holds one.
  bool SetSound(const DSSoundHandle& sound);
  // Stops the playback this channel started and empties it.
  void Stop();
  bool Start(int32_t loop);
  void SetVolume(float v);
  bool PlayTimed(uint32_t delay, uint32_t hold, uint32_t fade, int32_t loop);
  // Takes over the other channel's sound and timeline (not its volume); the other is left
  // empty, its sound still playing.
  void MoveFrom(DSSoundChannel& other);
  bool Fade(float from, float to, uint32_t ms);
  bool FadeOut(uint32_t ms) { return Fade(1.0f, 0.0f, ms); }
  // Advances the timeline by `elapsed` ms; `reapply` sets the current level again (after a
  // master change). False only for an empty channel.
  bool Update(uint32_t elapsed, bool reapply);

  bool HasSound() const { return !sound.Empty(); }
  bool FadeRunning() const { return fadeRemaining > 0; }
  // Waits for its delayed start or plays.
  bool IsBusy() const;

  DSSoundHandle sound;
  float volume = 1.0f;
  uint32_t startDelay = 0;
  int32_t loopFlag = 0;
  uint32_t hold = 0;
  uint32_t fadeRemaining = 0;
  uint32_t fadeTotal = 0;
  float fadeFrom = 0.0f;
  float fadeTo = 0.0f;
  // This channel started the buffer it holds (a sound held by several channels is stopped
  // only by the one that plays it).
  bool startedHere = false;

 private:
  void SetBufferLevel(float level);
  float CurrentFadeLevel() const;
};
