#include "system/qr/rental_qrcode.h"

#include <new>

#include "system/qr/qr_encoder.h"

namespace {

// The title's codes: level M, 8-bit bytes.
void SetUpTitleEncoder(CQrEncoder& encoder) {
  encoder.SetEccLevel(QR_ECC_M);
  encoder.SetMode(QR_MODE_BYTE);
}

}  // namespace

int64_t LongestTitlePayload() {
  CQrEncoder encoder;
  SetUpTitleEncoder(encoder);
  int64_t length = 0;
  while (encoder.Fits(length + 1)) ++length;
  return length;
}

std::optional<uint32_t> FirstEntryWithoutCode(CRentalQrList& list) {
  CQrEncoder encoder;
  SetUpTitleEncoder(encoder);
  for (uint32_t i = 0; i < list.GetEntryCount(); ++i) {
    const auto payload = list.BuildPayload(i);
    if (!payload || !encoder.Fits(static_cast<int64_t>(payload->size()))) return i;
  }
  return std::nullopt;
}

void RENTAL_QRImageObj::Reset() {
  bytes.reset();
  size = 0;
}

bool RENTAL_QRImageObj::Allocate(int32_t n) {
  Reset();
  if (n <= 0) return false;
  bytes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(n)]);
  return bytes != nullptr;
}

const char* RentalQrcode::GetCid() { return list_.Cid().c_str(); }

bool RentalQrcode::MakeQrImage(uint32_t index, RENTAL_QRImageObj& image) {
  image.Reset();
  if (!list_.Load(false)) return false;
  const auto payload = list_.BuildPayload(index);
  if (!payload) return false;

  CQrEncoder encoder;
  SetUpTitleEncoder(encoder);
  encoder.SetDataFolder(kQrTableFolder);  // a missing folder fails the encoding below
  if (!encoder.Encode(reinterpret_cast<const uint8_t*>(payload->data()), static_cast<int32_t>(payload->size())))
    return false;
  const int32_t size = encoder.WriteBmp(nullptr, 0, kQrPixelsPerModule);
  if (!image.Allocate(size)) return false;
  const int32_t written = encoder.WriteBmp(image.bytes.get(), size, kQrPixelsPerModule);
  if (written <= 0 || written > size) {
    image.Reset();
    return false;
  }
  image.size = written;
  return true;
}

bool RentalQrcode::ImportFromDrives(uint32_t& count) {
  list_.Open();
  bool newList = false;
  for (char letter = 'c'; letter <= 'z'; ++letter) {
    const char drive[3] = {letter, ':', '\0'};
    if (ImportQrListFromDrive(drive, list_) == QrListImport::Imported) newList = true;
    ImportCampaignBitmap(drive, "campaign01.bmp", pictureCheck_);
    ImportCampaignBitmap(drive, "campaign02.bmp", pictureCheck_);
  }
  count = list_.GetEntryCount();
  return newList;
}
