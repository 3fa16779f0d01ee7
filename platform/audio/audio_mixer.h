#pragma once
// The software mixer behind every sound device: the playing voices summed into 48 kHz
// stereo floats, each resampled (linear interpolation) from its own rate and scaled by its
// volume. It is driven either by the audio callback, by hand (Render, for tests), or, for a
// device without output, by the program clock (every lock catches up with the time passed).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

// The samples of one static buffer, 16-bit and interleaved; shared by its duplicates.
struct PcmSamples {
  std::vector<int16_t> samples;
  uint16_t channels = 1;  // 1 or 2
  uint32_t rate = 0;
  uint32_t frames = 0;
};

// One buffer's playback state. Every field is guarded by the mixer's lock.
struct MixVoice {
  std::shared_ptr<const PcmSamples> pcm;
  uint64_t position = 0;  // source frames, 32.32 fixed point
  uint64_t step = 0;      // source frames per output frame, 32.32 fixed point
  float amplitude = 1.0f;
  bool playing = false;
  bool looping = false;
  bool active = false;  // in the mixer's list
};

class AudioMixer {
 public:
  static constexpr uint32_t kRate = 48000;
  static constexpr uint32_t kChannels = 2;

  // The lock for voice changes. A clock-driven mixer first catches up with the clock.
  std::unique_lock<std::mutex> Lock();

  // Under the lock: start mixing a voice (it stays in the list until it stops).
  void Activate(const std::shared_ptr<MixVoice>& voice);

  // Writes `frames` frames of interleaved stereo: the playing voices summed, clipped to ±1.
  void Render(float* out, uint32_t frames);
  // Follow plat's clock: every Lock advances by the time passed since the last one.
  void SetClockDriven(bool on);

  static uint64_t StepFor(uint32_t rate);
  static float AmplitudeFor(int32_t hundredthsDb);

 private:
  void CatchUpLocked();
  void MixLocked(float* out, uint32_t frames);
  void AdvanceLocked(uint64_t frames);
  void DropStoppedLocked();

  std::mutex mutex_;
  std::vector<std::shared_ptr<MixVoice>> voices_;
  bool clockDriven_ = false;
  uint32_t lastMs_ = 0;
};

}  // namespace plat
