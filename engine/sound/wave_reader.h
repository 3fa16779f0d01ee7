#pragma once
// Reads a RIFF/WAVE image held in memory as PCM: plain PCM straight from the "data" chunk,
// compressed formats through the platform's codec, converted in whole source blocks.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/riff_reader.h"
#include "platform/audio/wave_codec.h"
#include "platform/audio/wave_format.h"

class CWaveReaderACM {
 public:
  CWaveReaderACM() = default;
  virtual ~CWaveReaderACM();
  CWaveReaderACM(const CWaveReaderACM&) = delete;
  CWaveReaderACM& operator=(const CWaveReaderACM&) = delete;

  // Opens the caller's bytes (they must outlive the reader) and reads the format.
  bool Open(const uint8_t* bytes, uint32_t size);
  bool ReadFormat();
  // Bytes delivered into buffer, -1 on a decoding error, 0 when not open or n is 0.
  int32_t Read(uint8_t* buffer, uint32_t n);
  void Close();

  const plat::WaveFormat& PcmFormat() const { return pcmFormat_; }
  uint32_t PcmSize() const { return pcmSize_; }
  uint32_t FactSamples() const { return factSamples_; }

 private:
  bool OpenCodec();
  int32_t ReadCompressed(uint8_t* buffer, uint32_t n);
  uint32_t HandOut(uint8_t* buffer, uint32_t n);
  bool Refill();

  plat::RiffReader mmio_;
  bool open_ = false;
  plat::RiffChunk riff_, fmt_, fact_, data_;
  plat::WaveFormat pcmFormat_;
  plat::WaveFormat sourceFormat_;
  std::vector<uint8_t> sourceExtra_;
  uint32_t factSamples_ = 0;
  uint32_t dataSize_ = 0;
  uint32_t position_ = 0;
  uint32_t pcmSize_ = 0;
  // Compressed data only.
  plat::WaveCodec acm_;
  // The windows are left unfilled: a byte is read only after the data or the codec wrote it,
  // and most sounds are far shorter than the windows.
  std::unique_ptr<uint8_t[]> source_;  // sourceSize_ bytes: whole source blocks
  uint32_t sourceSize_ = 0;
  uint32_t sourceFill_ = 0;
  std::unique_ptr<uint8_t[]> dest_;  // destSize_ bytes of converted PCM
  uint32_t destSize_ = 0;
  uint32_t pending_ = 0;         // converted bytes not handed out yet
  uint32_t pendingOffset_ = 0;
};

class CMAllocator;

// Decoded PCM in bytes of the system allocator, given back when the holder goes.
class DSWaveData {
 public:
  DSWaveData() = default;
  ~DSWaveData() { Free(); }
  DSWaveData(const DSWaveData&) = delete;
  DSWaveData& operator=(const DSWaveData&) = delete;

  bool Allocate(uint32_t size);  // false without the allocator or memory
  void Free();
  void Truncate(uint32_t size) { size_ = size < size_ ? size : size_; }
  uint8_t* Data() const { return bytes_; }
  uint32_t Size() const { return size_; }

 private:
  CMAllocator* allocator_ = nullptr;
  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
};

// Decodes a whole image: its PCM format and bytes (whole frames, at most the "fact" count).
bool DecodeWave(const uint8_t* bytes, uint32_t size, plat::WaveFormat* format, DSWaveData* pcm);
