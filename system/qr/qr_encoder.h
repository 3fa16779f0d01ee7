#pragma once
// CQrEncoder: a byte string into a QR Code symbol (Model 2, versions 1 to 40), drawn from the
// table files of a folder, and the symbol as a 1-bit BMP file image.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qr { struct QrVersionTable; }

enum QrEccLevel : uint8_t { QR_ECC_M = 0, QR_ECC_L = 1, QR_ECC_H = 2, QR_ECC_Q = 3 };
enum QrMode : uint8_t { QR_MODE_BYTE = 0, QR_MODE_NUMERIC = 1, QR_MODE_ALNUM = 2, QR_MODE_KANJI = 3 };

class CQrEncoder {
 public:
  CQrEncoder();
  ~CQrEncoder();
  CQrEncoder(const CQrEncoder&) = delete;
  CQrEncoder& operator=(const CQrEncoder&) = delete;

  // True when the path is a directory; otherwise the folder is no longer valid.
  bool SetDataFolder(std::string_view path);
  void SetEccLevel(uint8_t level) { level_ = level; }
  // 1 numeric, 2 alphanumeric, 3 Kanji, any other value 8-bit bytes.
  void SetMode(uint8_t mode) { mode_ = mode; }

  // The module matrix (n x n, 0x00 dark, 0xFF light) on success, null on failure. The version
  // is chosen afresh for every call.
  const uint8_t* Encode(const uint8_t* bytes, int32_t length);
  // True when Encode takes a text of this length at the level and mode: at least one byte and
  // no more than a version 40 symbol holds. Reads no table file.
  bool Fits(int64_t length) const;

  // The BMP file size at p pixels per module; with a buffer of at least that capacity it also
  // writes the file image there. 0 without a symbol, for a bad p, or when the capacity is short.
  int32_t WriteBmp(uint8_t* buffer, int32_t capacity, int32_t pixelsPerModule) const;

  int32_t Version() const { return version_; }
  int32_t ModulesPerSide() const { return n_; }
  int32_t Mask() const { return mask_; }
  const std::vector<uint8_t>& DataCodewords() const { return dataCodewords_; }
  const std::vector<uint8_t>& Codewords() const { return codewords_; }
  // Tests: use this mask instead of the penalty choice (-1 restores the choice).
  void ForceMaskForTest(int32_t mask) { forcedMask_ = mask; }

 private:
  struct Field {
    uint32_t value;
    int32_t width;
  };

  int ModeIndicator() const;
  std::vector<Field> SegmentFields(const uint8_t* bytes, int32_t length) const;
  // The width of those fields, the count at its width for versions 1-9.
  int64_t SegmentBits(int64_t length) const;
  // The smallest version that holds a segment of that width; 0 when none does.
  int32_t FittingVersion(int64_t segmentBits) const;
  bool ChooseVersion(int64_t segmentBits);
  void PackDataCodewords(const std::vector<Field>& fields, int32_t capacity);
  bool ComputeEcc(const qr::QrVersionTable& table);
  std::vector<uint8_t> PlaceCodewords(const qr::QrVersionTable& table) const;
  int32_t ChooseMask(const std::vector<uint8_t>& work, int32_t dataModules) const;
  void PlaceFormat(std::vector<uint8_t>& work, const qr::QrVersionTable& table, int32_t mask) const;

  uint8_t level_ = 0;
  uint8_t mode_ = 0;
  std::string folder_;
  uint8_t folderValid_ = 0;
  std::vector<uint8_t> dataCodewords_;
  int32_t dataCount_ = 0;
  std::vector<uint8_t> codewords_;  // data, then the error correction of block 0, 1, ..
  int32_t version_ = 0;
  int32_t n_ = 0;
  int32_t mask_ = -1;
  int32_t forcedMask_ = -1;
  std::vector<uint8_t> matrix_;  // empty until an encoding succeeds
};
