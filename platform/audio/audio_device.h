#pragma once
// A sound device with static buffers: PCM copied in whole at creation, played from a
// position once or looping, stopped, with a volume in hundredths of a decibel and a
// frequency in Hz. A buffer reports playing from the moment Play returns until a one-shot
// has played to its end. Duplicates share the samples and play independently.
//
// Output: SDL audio at 48 kHz stereo float. When no audio device can be opened, or the
// driver is "dummy", the device plays silently in real time (sounds still end on time, by the
// program clock). With SDL's "disk" driver the mix is written to SDL_DISKAUDIOFILE.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/wave_format.h"

namespace plat {

constexpr int32_t kVolumeMin = -10000;  // silence
constexpr int32_t kVolumeMax = 0;       // the samples as they are
// Buffer rates the device accepts (also for frequency changes).
constexpr uint32_t kMinBufferRate = 100;
constexpr uint32_t kMaxBufferRate = 200000;

struct AudioCaps {
  uint32_t minSecondaryRate = 0;
  uint32_t maxSecondaryRate = 0;
};

class AudioBuffer {
 public:
  AudioBuffer(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<const PcmSamples> pcm, const WaveFormat& format);
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  bool Play(bool loop);  // from the current position
  bool Stop();           // keeps the position
  bool SetCurrentPosition(uint32_t byteOffset);
  bool IsPlaying() const;
  // Clamped to kVolumeMin..kVolumeMax.
  bool SetVolume(int32_t hundredthsDb);
  int32_t Volume() const { return volume_; }
  // 0 = the buffer's own rate; other values outside the device's rates fail.
  bool SetFrequency(uint32_t hz);
  uint32_t Frequency() const;
  // A new stopped buffer on the same samples, with this one's volume and frequency.
  std::unique_ptr<AudioBuffer> Duplicate() const;

  const PcmSamples& Samples() const { return *pcm_; }

 private:
  std::shared_ptr<AudioMixer> mixer_;
  std::shared_ptr<const PcmSamples> pcm_;
  std::shared_ptr<MixVoice> voice_;
  WaveFormat format_;
  int32_t volume_ = 0;
  uint32_t frequency_ = 0;  // 0 = own rate
};

class AudioDevice {
 public:
  enum class Output {
    Speakers,  // an SDL audio device (also the disk driver)
    Silent,    // nothing to play on: voices advance with the program clock
    Manual,    // tests: voices advance only by Render
  };

  // The default output; never null (a device without speakers plays silently).
  static std::unique_ptr<AudioDevice> Open();
  static std::unique_ptr<AudioDevice> OpenManual();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  Output GetOutput() const { return output_; }
  AudioCaps Caps() const { return {kMinBufferRate, kMaxBufferRate}; }

  // A static buffer holding the whole frames of `bytes` (8- or 16-bit PCM, mono or stereo,
  // any accepted rate); null for another format or less than one frame.
  std::unique_ptr<AudioBuffer> CreateBuffer(const WaveFormat& pcm, const void* bytes, size_t size);

  // Manual output: mix the next `frames` frames (interleaved stereo floats).
  void Render(float* out, uint32_t frames);

 private:
  explicit AudioDevice(Output output);
  bool OpenSdl();

  Output output_;
  std::shared_ptr<AudioMixer> mixer_;
  uint32_t sdlDevice_ = 0;
};

namespace audiotest {
// While set, Open gives a silent, clock-driven device whatever the environment.
void ForceSilent(bool on);
}  // namespace audiotest

}  // namespace plat
