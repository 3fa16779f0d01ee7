#pragma once
// The rental QR manager: takes the QR list and the campaign pictures in from the drives at
// start-up, and turns list entries into QR pictures for the title.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "system/qr/qr_import.h"
#include "system/qr/rental_qr_list.h"

inline constexpr char kQrTableFolder[] = "Media\\QRDATA";
inline constexpr int32_t kQrPixelsPerModule = 2;

// A generated picture: a complete BMP file image.
class RENTAL_QRImageObj {
 public:
  virtual ~RENTAL_QRImageObj() = default;
  void Reset();
  bool Allocate(int32_t size);

  std::unique_ptr<uint8_t[]> bytes;
  int32_t size = 0;
};

class RENTAL_QRManagerBS {
 public:
  virtual ~RENTAL_QRManagerBS() = default;
  virtual const char* GetCid() = 0;
  virtual bool MakeQrImage(uint32_t index, RENTAL_QRImageObj& image) = 0;
};

// The most bytes a payload may have for the title to make its code (level M, 8-bit bytes).
int64_t LongestTitlePayload();
// The first entry whose payload, as BuildPayload makes it, fits no symbol at the title's level
// and mode; nothing when the title can make a code of every entry.
std::optional<uint32_t> FirstEntryWithoutCode(CRentalQrList& list);

class RentalQrcode : public RENTAL_QRManagerBS {
 public:
  // The CID of the loaded list; empty when none has loaded. Loads nothing itself.
  const char* GetCid() override;
  // Entry `index` as a level-M QR symbol in a BMP image, 2 pixels per module.
  bool MakeQrImage(uint32_t index, RENTAL_QRImageObj& image) override;
  // Scans drives c: to z: for a list and the two campaign pictures. True when a new list was
  // stored (one identical to the stored list is not new); count is the entries stored after.
  bool ImportFromDrives(uint32_t& count);

  // How a campaign picture is checked to load as a texture before it replaces the old one.
  void SetPictureCheck(PictureCheck check) { pictureCheck_ = std::move(check); }
  CRentalQrList& List() { return list_; }

 private:
  CRentalQrList list_;
  PictureCheck pictureCheck_;
};
