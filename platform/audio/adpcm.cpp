#include "platform/audio/adpcm.h"

#include <algorithm>

namespace plat {
namespace {

int16_t Le16s(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                   768, 614, 512, 409, 307, 230, 230, 230};

// The step a 16-bit decoder can hold. Damaged data can ask it to grow at every sample; held
// here, such a block decodes to bounded noise instead of overflowing.
constexpr int kMsMinDelta = 16, kMsMaxDelta = 32767;

struct MsChannel {
  int c1, c2, delta, s1, s2;
  int16_t Next(int code) {
    const int signedCode = code >= 8 ? code - 16 : code;
    // Both products can reach 2^30: their sum needs more than an int.
    const int64_t predicted = (int64_t{s1} * c1 + int64_t{s2} * c2) >> 8;
    const int64_t value = std::clamp<int64_t>(predicted + int64_t{signedCode} * delta, -32768, 32767);
    const int16_t sample = static_cast<int16_t>(value);
    s2 = s1;
    s1 = sample;
    delta = static_cast<int>(std::clamp<int64_t>((int64_t{kMsAdaptation[code]} * delta) >> 8, kMsMinDelta, kMsMaxDelta));
    return sample;
  }
};

constexpr int kImaIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kImaStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

struct ImaChannel {
  int predicted, index;
  int16_t Next(int code) {
    int step = kImaStep[index];
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    predicted = Clamp16(code & 8 ? predicted - diff : predicted + diff);
    index = std::clamp(index + kImaIndex[code], 0, 88);
    return static_cast<int16_t>(predicted);
  }
};

}  // namespace

bool ParseMsAdpcm(uint16_t channels, uint16_t blockAlign, const uint8_t* extra, size_t extraSize,
                  MsAdpcmParams* out) {
  if (channels < 1 || channels > 2 || !extra || extraSize < 4) return false;
  const size_t header = 7u * channels;
  if (blockAlign < header) return false;
  MsAdpcmParams p;
  p.channels = channels;
  p.blockAlign = blockAlign;
  p.samplesPerBlock = Le16(extra);
  const uint16_t count = Le16(extra + 2);
  if (count == 0 || extraSize < 4 + 4u * count) return false;
  // Two samples come from the header, the rest from two codes a byte.
  const size_t maxSamples = 2 + (blockAlign - header) * 2 / channels;
  if (p.samplesPerBlock < 2 || p.samplesPerBlock > maxSamples) return false;
  for (uint16_t i = 0; i < count; ++i)
    p.coefs.push_back({Le16s(extra + 4 + 4 * i), Le16s(extra + 6 + 4 * i)});
  *out = std::move(p);
  return true;
}

bool DecodeMsAdpcmBlock(const MsAdpcmParams& p, const uint8_t* block, int16_t* out) {
  const int ch = p.channels;
  MsChannel state[2];
  for (int c = 0; c < ch; ++c) {
    uint8_t predictor = block[c];
    if (predictor >= p.coefs.size()) return false;
    state[c].c1 = p.coefs[predictor].c1;
    state[c].c2 = p.coefs[predictor].c2;
    state[c].delta = Le16s(block + ch + 2 * c);
    state[c].s1 = Le16s(block + 3 * ch + 2 * c);
    state[c].s2 = Le16s(block + 5 * ch + 2 * c);
  }
  for (int c = 0; c < ch; ++c) {
    out[c] = static_cast<int16_t>(state[c].s2);
    out[ch + c] = static_cast<int16_t>(state[c].s1);
  }
  const uint8_t* codes = block + 7 * ch;
  const size_t total = size_t(p.samplesPerBlock) * ch;
  for (size_t i = 2 * ch; i < total; ++i) {
    size_t k = i - 2 * ch;
    int code = (k & 1) ? codes[k / 2] & 0x0F : codes[k / 2] >> 4;
    out[i] = state[i % ch].Next(code);
  }
  return true;
}

bool ParseImaAdpcm(uint16_t channels, uint16_t blockAlign, const uint8_t* extra, size_t extraSize,
                   ImaAdpcmParams* out) {
  if (channels < 1 || channels > 2) return false;
  // The data after the headers comes in 4-byte words per channel.
  if (blockAlign <= 4u * channels || (blockAlign - 4u * channels) % (4u * channels) != 0) return false;
  ImaAdpcmParams p;
  p.channels = channels;
  p.blockAlign = blockAlign;
  const size_t fits = 1 + (blockAlign - 4u * channels) * 2 / channels;
  p.samplesPerBlock = static_cast<uint16_t>(fits);
  if (extra && extraSize >= 2) {
    uint16_t stated = Le16(extra);
    if (stated < 1 || stated > fits) return false;
    p.samplesPerBlock = stated;
  }
  *out = p;
  return true;
}

void DecodeImaAdpcmBlock(const ImaAdpcmParams& p, const uint8_t* block, int16_t* out) {
  const int ch = p.channels;
  ImaChannel state[2];
  for (int c = 0; c < ch; ++c) {
    state[c].predicted = Le16s(block + 4 * c);
    state[c].index = std::min<int>(block[4 * c + 2], 88);
    out[c] = static_cast<int16_t>(state[c].predicted);
  }
  const uint8_t* data = block + 4 * ch;
  const size_t perChannel = p.samplesPerBlock;
  // Group g of eight samples of channel c lies in the word at (g x channels + c) x 4.
  for (size_t s = 1; s < perChannel; ++s) {
    size_t k = s - 1, group = k / 8, inGroup = k % 8;
    for (int c = 0; c < ch; ++c) {
      uint8_t byte = data[(group * ch + c) * 4 + inGroup / 2];
      int code = (inGroup & 1) ? byte >> 4 : byte & 0x0F;
      out[s * ch + c] = state[c].Next(code);
    }
  }
}

}  // namespace plat
