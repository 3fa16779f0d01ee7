#include "system/resident/resident_title_qr.h"

#include "engine/app/app_links.h"
#include "engine/texture/texture_loader.h"
#include "system/record/app_link.h"
#include "system/resident/resident_inst.h"
#include "system/services/cabinet_services.h"

bool ResidentTitleQrHost::IsQrTextureMade() const { return resident_.titleQrMade != 0; }
void ResidentTitleQrHost::SetQrTextureMade(bool made) { resident_.titleQrMade = made ? 1 : 0; }
bool ResidentTitleQrHost::IsQrEnabled() const { return resident_.IsQrEnabled(); }
uint32_t ResidentTitleQrHost::QrIssued() const { return resident_.record.qrIssued; }
uint32_t ResidentTitleQrHost::QrLimit() const { return resident_.record.qrLimit; }
void ResidentTitleQrHost::SetQrLimit(uint32_t limit) { resident_.record.qrLimit = limit; }
void ResidentTitleQrHost::ReleaseQrTexture() { resident_.titleQrTexture = DSTextureHandle(); }

bool ResidentTitleQrHost::CreateQrTexture(const uint8_t* bytes, int32_t size) {
  if (!bytes || size <= 0) return false;
  return LoadTextureMemoryDefault(bytes, static_cast<size_t>(size), resident_.titleQrTexture);
}

void ResidentTitleQrHost::PushErrorHistory(int32_t code) {
  ::PushErrorHistory(code, resident_.record, AppModuleId(), AppFrameCount());
}

bool MakeResidentTitleQrTexture() {
  if (!ResourceInst() || !g_CabinetServices) return true;
  ResidentTitleQrHost host(*ResourceInst());
  return MakeTitleQrTexture(host, g_CabinetServices->qr);
}
