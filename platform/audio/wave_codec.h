#pragma once
// Conversion of compressed wave data to 16-bit PCM at the same rate and channel count, in
// whole source blocks. Known formats: MS ADPCM (2), IMA ADPCM (0x11), A-law (6), mu-law (7);
// any other tag cannot be opened, as with a codec that is not installed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/adpcm.h"
#include "platform/audio/wave_format.h"

namespace plat {

class WaveCodec {
 public:
  // The PCM format a source format decodes to; false for an unknown tag.
  static bool SuggestPcm(const WaveFormat& source, WaveFormat* pcm);

  // Opens a conversion of `source` (with its extra bytes) into `pcm`, which must be the
  // suggested format. False for an unknown tag or a format that cannot be decoded
  // (a block align of 0 among them).
  bool Open(const WaveFormat& source, const uint8_t* extra, size_t extraSize, const WaveFormat& pcm);
  void Close();
  bool IsOpen() const { return kind_ != Kind::None; }

  // PCM bytes that `sourceBytes` of source give (whole blocks only).
  uint32_t PcmSize(uint32_t sourceBytes) const;
  // Converts as many whole source blocks as there are in `src` and fit into `dst`.
  // Reports the bytes used on each side; false when the data cannot be decoded.
  bool Convert(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCap, uint32_t* srcUsed,
               uint32_t* dstUsed);

 private:
  enum class Kind { None, MsAdpcm, ImaAdpcm, ALaw, MuLaw };
  bool DecodeBlock(const uint8_t* block, int16_t* out) const;

  Kind kind_ = Kind::None;
  uint16_t channels_ = 0;
  uint16_t sourceBlock_ = 0;
  uint32_t pcmBlock_ = 0;  // bytes of PCM one source block gives
  MsAdpcmParams ms_;
  ImaAdpcmParams ima_;
  std::vector<int16_t> scratch_;  // one decoded block
};

}  // namespace plat
