#pragma once
// The title's QR code: the next unissued list entry made into the resident module's QR
// texture, for the offer after a play.
#include "system/qr/title_qr_texture.h"

class CMod_ResourceInst;

// TitleQrHost over the resident module's QR texture and made flag and its record.
class ResidentTitleQrHost : public TitleQrHost {
 public:
  explicit ResidentTitleQrHost(CMod_ResourceInst& resident) : resident_(resident) {}
  bool IsQrTextureMade() const override;
  void SetQrTextureMade(bool made) override;
  bool IsQrEnabled() const override;
  uint32_t QrIssued() const override;
  uint32_t QrLimit() const override;
  void SetQrLimit(uint32_t limit) override;
  void ReleaseQrTexture() override;
  bool CreateQrTexture(const uint8_t* bytes, int32_t size) override;
  void PushErrorHistory(int32_t code) override;

 private:
  CMod_ResourceInst& resident_;
};

// MakeTitleQrTexture with the services container's QR list; true without a resident module
// or a container (nothing to make). False when a code could not be made (see
// MakeTitleQrTexture: recorded, the codes count as used up).
bool MakeResidentTitleQrTexture();
