#include "engine/sound/wave_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/allocator.h"

namespace {
constexpr uint32_t kSourceWindow = 65536;
constexpr uint32_t kDestRound = 4096;
}  // namespace

CWaveReaderACM::~CWaveReaderACM() { Close(); }

bool CWaveReaderACM::Open(const uint8_t* bytes, uint32_t size) {
  if (open_ || !mmio_.Open(bytes, size)) return false;
  open_ = true;
  return ReadFormat();
}

bool CWaveReaderACM::ReadFormat() {
  using plat::FourCC;
  using plat::RiffFind;
  auto fail = [this] {
    Close();
    return false;
  };
  if (!mmio_.Descend(&riff_, nullptr, RiffFind::Riff, FourCC('W', 'A', 'V', 'E')) ||
      !mmio_.Descend(&fmt_, &riff_, RiffFind::Chunk, FourCC('f', 'm', 't', ' ')) || fmt_.size < 16)
    return fail();
  uint8_t head[18] = {};
  if (mmio_.Read(head, 16) != 16) return fail();
  pcmFormat_ = plat::ParseWaveFormat16(head);
  if (pcmFormat_.formatTag != plat::kWaveFormatPcm && !OpenCodec()) return fail();
  mmio_.Ascend(fmt_);

  // "fact" is optional: without it, "data" is searched from the end of "fmt " again.
  const uint32_t afterFormat = mmio_.Position();
  factSamples_ = 0;
  if (mmio_.Descend(&fact_, &riff_, RiffFind::Chunk, FourCC('f', 'a', 'c', 't'))) {
    uint8_t count[4];
    if (fact_.size == 4 && mmio_.Read(count, 4) == 4)
      factSamples_ = count[0] | count[1] << 8 | count[2] << 16 | uint32_t(count[3]) << 24;
    mmio_.Ascend(fact_);
  } else {
    mmio_.Seek(afterFormat);
  }
  if (!mmio_.Descend(&data_, &riff_, RiffFind::Chunk, FourCC('d', 'a', 't', 'a'))) return fail();
  dataSize_ = data_.size;
  position_ = 0;
  pcmSize_ = acm_.IsOpen() ? acm_.PcmSize(dataSize_) : dataSize_;
  return true;
}

bool CWaveReaderACM::OpenCodec() {
  sourceFormat_ = pcmFormat_;
  uint8_t size[2] = {};
  if (fmt_.size >= 18 && mmio_.Read(size, 2) == 2) sourceFormat_.extraSize = uint16_t(size[0] | size[1] << 8);
  // The extra bytes cannot reach past the chunk.
  sourceExtra_.resize(std::min<uint32_t>(sourceFormat_.extraSize, fmt_.size >= 18 ? fmt_.size - 18 : 0));
  if (mmio_.Read(sourceExtra_.data(), sourceExtra_.size()) != sourceExtra_.size()) return false;
  if (sourceFormat_.blockAlign == 0) return false;
  if (!plat::WaveCodec::SuggestPcm(sourceFormat_, &pcmFormat_)) return false;
  if (!acm_.Open(sourceFormat_, sourceExtra_.data(), sourceExtra_.size(), pcmFormat_)) return false;
  const uint32_t block = sourceFormat_.blockAlign;
  const uint32_t b = kSourceWindow - kSourceWindow % block;
  const uint32_t d = (acm_.PcmSize(b) + kDestRound - 1) / kDestRound * kDestRound;
  if (d == 0) return false;
  source_.reset(new uint8_t[b]);
  sourceSize_ = b;
  dest_.reset(new uint8_t[d]);
  destSize_ = d;
  return true;
}

int32_t CWaveReaderACM::Read(uint8_t* buffer, uint32_t n) {
  if (!open_ || n == 0 || !buffer) return 0;
  if (!acm_.IsOpen()) {
    uint32_t k = std::min(n, dataSize_ - position_);
    if (!mmio_.Seek(data_.dataOffset + position_) || mmio_.Read(buffer, k) != k) return -1;
    position_ += k;
    return static_cast<int32_t>(k);
  }
  return ReadCompressed(buffer, n);
}

uint32_t CWaveReaderACM::HandOut(uint8_t* buffer, uint32_t n) {
  uint32_t k = std::min(n, pending_);
  std::memcpy(buffer, dest_.get() + pendingOffset_, k);
  pending_ -= k;
  pendingOffset_ += k;
  return k;
}

// Tops the source window up from the data; true when it is full again.
bool CWaveReaderACM::Refill() {
  uint32_t want = std::min<uint32_t>(sourceSize_ - sourceFill_, dataSize_ - position_);
  if (want) {
    mmio_.Seek(data_.dataOffset + position_);
    uint32_t got = static_cast<uint32_t>(mmio_.Read(source_.get() + sourceFill_, want));
    sourceFill_ += got;
    position_ += got;
  }
  return sourceFill_ == sourceSize_;
}

int32_t CWaveReaderACM::ReadCompressed(uint8_t* buffer, uint32_t n) {
  uint32_t delivered = HandOut(buffer, n);
  while (delivered < n && pending_ == 0) {
    const bool full = Refill();
    const uint32_t rest = n - delivered;
    const bool viaDest = rest < destSize_;
    uint8_t* out = viaDest ? dest_.get() : buffer + delivered;
    const uint32_t cap = viaDest ? destSize_ : rest;
    uint32_t used = 0, made = 0;
    if (!acm_.Convert(source_.get(), sourceFill_, out, cap, &used, &made)) return -1;
    std::memmove(source_.get(), source_.get() + used, sourceFill_ - used);
    sourceFill_ -= used;
    if (viaDest) {
      pending_ = made;
      pendingOffset_ = 0;
      delivered += HandOut(buffer + delivered, rest);
    } else {
      delivered += made;
    }
    if (!full || (used == 0 && made == 0)) break;
  }
  return static_cast<int32_t>(delivered);
}

void CWaveReaderACM::Close() {
  acm_.Close();
  mmio_.Close();
  open_ = false;
  sourceExtra_.clear();
  source_.reset();
  dest_.reset();
  sourceSize_ = destSize_ = sourceFill_ = pending_ = pendingOffset_ = 0;
  factSamples_ = dataSize_ = position_ = pcmSize_ = 0;
}

bool DSWaveData::Allocate(uint32_t size) {
  Free();
  if (!g_SystemAllocator || size == 0) return false;
  bytes_ = static_cast<uint8_t*>(g_SystemAllocator->Alloc(size, -1));
  if (!bytes_) return false;
  allocator_ = g_SystemAllocator;
  size_ = size;
  return true;
}

void DSWaveData::Free() {
  if (bytes_) allocator_->Free(bytes_);
  allocator_ = nullptr;
  bytes_ = nullptr;
  size_ = 0;
}

bool DecodeWave(const uint8_t* bytes, uint32_t size, plat::WaveFormat* format, DSWaveData* pcm) {
  CWaveReaderACM reader;
  if (!reader.Open(bytes, size)) return false;
  const plat::WaveFormat& f = reader.PcmFormat();
  uint64_t n = reader.PcmSize();
  if (reader.FactSamples() != 0)
    n = std::min<uint64_t>(n, (uint64_t(f.bitsPerSample) * reader.FactSamples() + 7) / 8 * f.channels);
  if (n == 0 || f.blockAlign == 0 || !pcm->Allocate(static_cast<uint32_t>(n))) return false;
  int32_t got = reader.Read(pcm->Data(), static_cast<uint32_t>(n));
  // Only whole frames of what was delivered.
  const uint32_t whole = got > 0 ? uint32_t(got) - uint32_t(got) % f.blockAlign : 0;
  if (whole == 0) {
    pcm->Free();
    return false;
  }
  pcm->Truncate(whole);
  *format = f;
  return true;
}
