// The title's QR screens after a play: the offer (a code printed on a campaign picture, counted
// as issued), the panel when the codes are used up, the pause with QR codes off, and the rank
// QR notice.
#include "game/title/title.h"

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_pack.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/bookkeeping.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kRankQrMs = 60000;
constexpr uint32_t kQrOfferMs = 120000;
constexpr uint32_t kQrSkipAfterMs = 2000;
constexpr uint32_t kQrSkipTakesMs = 10000;
constexpr float kCodeSize = 128.0f;

const DSSpriteDef kCampaignRows[] = {
    {0, 1, 192, 220, 0, 0, 0, 0, 0, 0, kWhite, nullptr, 0},
    {0, 1, 390, 376, 128, 128, 0, 0, 128, 128, kWhite, nullptr, 0},
    kSpriteDefEndRow,
};

}  // namespace

void CMod_Title::InitCampaign() {
  campaign.LoadDefs(kCampaignRows);
  // Decoded once, when the resident module checked it at start.
  const DSTextureHandle& texture = ResourceInst()->CampaignTexture(1);
  CDS_AnimeSpr* row = campaign.At(CAMPAIGN_ROW_PICTURE);
  if (row && !texture.Empty()) {
    // The campaign picture alone takes its picture's size, centred on the screen.
    row->SetTextureFit(texture, kWhite, true);
    const float w = row->dest.w, h = row->dest.h;
    campaignRect[0] = (kScreenW - w) * 0.5f;
    campaignRect[1] = (kScreenH - h) * 0.5f;
    campaignRect[2] = w;
    campaignRect[3] = h;
    row->dest.x = campaignRect[0];
    row->dest.y = campaignRect[1];
    row->SetQuad(row->dest);
    row->SetTarget(kWhite, campaignRect[0], campaignRect[1], 1.0f, 0.0f);
  }
  qrCountdown.InitSheet(3, GetSharedTexture(SHARED_TEX_SMALL_DIGITS), 68, 0);
  qrCountdown.SetLayout(452, 704, 1, 40, 56);
  qrCountdown.SetColour(kRed);
  qrCountdown.SetNumber(0, 0);
  qrCountdown.SetPosition(kWhite, 0, 0);
}

void CMod_Title::IssueQrCode() {
  if (!ResourceInst()) return;
  const DSTextureHandle code = ResourceInst()->titleQrTexture;
  CDS_AnimeSpr* row = campaign.At(CAMPAIGN_ROW_CODE);
  if (!row || !code) return;
  ResourceInst()->record.qrIssued += 1;
  // The next title makes the next code.
  ResourceInst()->titleQrMade = 0;
  SaveSettings();
  row->SetTextureFit(code, kWhite, false);
  row->src.w -= 0.5f;
  row->src.h -= 0.5f;
  row->SetFlip(0);
  const float x = campaignRect[0] + (campaignRect[2] - kCodeSize) * 0.5f;
  const float y = campaignRect[1] + (campaignRect[3] - kCodeSize) * 0.5f;
  row->dest.x = x;
  row->dest.y = y;
  row->SetQuad(row->dest);
  row->SetTarget(kWhite, x, y, 1.0f, 0.0f);
}

void CMod_Title::StepQrOffer(uint32_t k) {
  if (k == 0) {
    IssueQrCode();
    ShowStateVisuals();
    veil.FadeTo(0x80FFFFFF, 1000);
    PlaySeTimed(SE_PANEL_CHIME, 500, 0, 0, 0);
    qrTimer.Start(kQrOfferMs);
    qrCountdown.SetNumber(static_cast<int32_t>((qrTimer.GetRemaining() + 999) / 1000), 0);
    qrSkipAllowed = 0;
    return;
  }
  if (k == 1) {
    PlayBgm(LoadPakSound(MUSIC_QR_AND_DEMO), 1500);
    qrTimer.Start(kQrOfferMs);
    qrSkipAllowed = 0;
    return;
  }
  const uint32_t remaining = qrTimer.GetRemaining();
  qrCountdown.SetNumber(static_cast<int32_t>((remaining + 999) / 1000), 0);
  if (!qrTimer.IsRunning()) {
    qrSkipAllowed = 0;
    nextState = TITLE_QR_OFFER_END;
  } else if (!qrSkipAllowed && qrTimer.duration - remaining >= kQrSkipAfterMs) {
    qrSkipAllowed = 1;
  }
}

void CMod_Title::ShortenQrOffer() {
  if (!qrSkipAllowed) return;
  const uint32_t remaining = qrTimer.GetRemaining();
  qrTimer.Start(remaining >= kQrSkipTakesMs ? remaining - kQrSkipTakesMs : 0);
}

void CMod_Title::StepQrOfferEnd(uint32_t k) {
  if (k == 0) {
    ShowStateVisuals();
    FadeOutBgm(1000);
  } else {
    nextState = TITLE_ATTRACT_START;
  }
}

void CMod_Title::StepCodesUsedUp(uint32_t k) {
  if (k == 0) {
    ShowStateVisuals();
    veil.FadeTo(0x80FFFFFF, 1000);
    PlaySeTimed(SE_PANEL_CHIME, 500, 0, 0, 0);
    PlayVoiceClipDelayed(2000, CLIP_CODES_USED_UP);
    return;
  }
  ShowRankQr(true, true);
  if (k == 1) {
    Wait(7000);
  } else {
    nextState = TITLE_CODES_USED_UP_END;
  }
}

void CMod_Title::StepCodesUsedUpEnd(uint32_t k) {
  if (k == 0) {
    ShowStateVisuals();
  } else {
    ShowRankQr(true, true);
    nextState = TITLE_ATTRACT_START;
  }
}

void CMod_Title::StepQrOff(uint32_t k) {
  if (k == 0) {
    Wait(1000);
  } else if (k == 1) {
    ShowStateVisuals();
  } else {
    nextState = TITLE_ATTRACT_START;
  }
}

void CMod_Title::HideQrOffer() {
  for (CDS_AnimeSpr& s : campaign.sprites) s.visible = 0;
  qrCountdownVisible = 0;
}

void CMod_Title::ShowRankQr(bool show, bool animate) {
  const float d = animate ? 1000.0f : 0.0f;
  CDS_AnimeSpr* frame = table.At(TITLE_ROW_RANK_FRAME);
  CDS_AnimeSpr* code = table.At(TITLE_ROW_RANK_QR);
  if (show) {
    if (!rankQrTimer.IsRunning()) {
      for (CDS_AnimeSpr* s : {frame, code}) {
        if (!s) continue;
        s->visible = 0;
        Motion(*s, 0, d, 0, 0, 1.0f, kClearWhite, false);
      }
      // The receiving tray makes room for the notice.
      trays.SetShown(false, animate);
    }
    rankQrTimer.Start(kRankQrMs);
    return;
  }
  for (CDS_AnimeSpr* s : {frame, code})
    if (s) Motion(*s, 0, d, 0, 0, 1.0f, kClearWhite, true);
  trays.SetShown(true, animate);
  rankQrTimer = STTweenTimer{};
}

void CMod_Title::UpdateRankQr() {
  if (!rankQrTimer.IsRunning()) return;
  rankQrTimer.GetProgress();
  if (!rankQrTimer.IsRunning()) ShowRankQr(false, true);
}
