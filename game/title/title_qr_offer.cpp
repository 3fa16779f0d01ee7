#include "game/title/title_qr_offer.h"

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_pack.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "game/title/title.h"
#include "game/title/title_motion.h"
#include "system/record/app_link.h"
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
constexpr float kSlideDistance = 1000.0f;

const DSSpriteDef kCampaignRows[] = {
    {0, 1, 192, 220, 0, 0, 0, 0, 0, 0, kWhite, nullptr, 0},
    {0, 1, 390, 376, 128, 128, 0, 0, 128, 128, kWhite, nullptr, 0},
    kSpriteDefEndRow,
};

}  // namespace

void CTitleQrOffer::Init(bool afterPlay) {
  campaign.sprites.clear();
  rankQrTimer = STTweenTimer{};
  if (afterPlay && !(AppFeatureMask() & FEATURE_NO_QR) && ResourceInst() && ResourceInst()->record.qrSwitch != 0 &&
      ResourceInst()->record.qrIssued < ResourceInst()->record.qrLimit)
    InitCampaign();
}

void CTitleQrOffer::InitCampaign() {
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

void CTitleQrOffer::Update(float dt) {
  campaign.Update(dt);
  qrCountdown.Update(dt);
}

void CTitleQrOffer::Draw() {
  campaign.Draw();
  if (qrCountdownVisible) DrawSprites(qrCountdown.cells);
}

void CTitleQrOffer::Hide() {
  for (CDS_AnimeSpr& s : campaign.sprites) s.visible = 0;
  qrCountdownVisible = 0;
}

// ---- the codes used up: the panel slides up, the rank QR notice shows ----

void CTitleQrOffer::StepCodesUsedUp(uint32_t k) {
  if (k == 0) {
    if (CDS_AnimeSpr* s = stage_.table.At(TITLE_ROW_USED_UP))
      TitleMotion(*s, 1000, 1000, 0, kSlideDistance, 1.0f, kClearWhite, false);
    Wait(3000);
    stage_.veil.FadeTo(0x80FFFFFF, 1000);
    PlaySeTimed(SE_PANEL_CHIME, 500, 0, 0, 0);
    PlayVoiceClipDelayed(2000, CLIP_CODES_USED_UP);
    return;
  }
  ShowRankQr(true, true);
  if (k == 1) {
    Wait(7000);
  } else {
    stage_.steps.nextState = TITLE_CODES_USED_UP_END;
  }
}

// The panel slides back down.
void CTitleQrOffer::StepCodesUsedUpEnd(uint32_t k) {
  if (k == 0) {
    SlideCreditPanel(kCreditPanelIn, true);
    if (CDS_AnimeSpr* s = stage_.table.At(TITLE_ROW_USED_UP))
      TitleMotion(*s, 0, 1000, 0, 0, 1.0f, kClearWhite, true);
    Wait(2000);
  } else {
    ShowRankQr(true, true);
    stage_.steps.nextState = TITLE_ATTRACT_START;
  }
}

// ---- the offer: the code issued, the picture and its countdown slide up ----

void CTitleQrOffer::IssueQrCode() {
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

void CTitleQrOffer::StepQrOffer(uint32_t k) {
  if (k == 0) {
    IssueQrCode();
    qrCountdownVisible = 1;
    qrCountdown.StartMotion(1000, kClearWhite, 1000, 0, kSlideDistance, false);
    for (CDS_AnimeSpr& s : campaign.sprites) TitleMotion(s, 1000, 1000, 0, kSlideDistance, 1.0f, kClearWhite, false);
    Wait(2500);
    stage_.veil.FadeTo(0x80FFFFFF, 1000);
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
    stage_.steps.nextState = TITLE_QR_OFFER_END;
  } else if (!qrSkipAllowed && qrTimer.duration - remaining >= kQrSkipAfterMs) {
    qrSkipAllowed = 1;
  }
}

void CTitleQrOffer::ShortenQrOffer() {
  if (!qrSkipAllowed) return;
  const uint32_t remaining = qrTimer.GetRemaining();
  qrTimer.Start(remaining >= kQrSkipTakesMs ? remaining - kQrSkipTakesMs : 0);
}

// The picture and its countdown slide back down.
void CTitleQrOffer::StepQrOfferEnd(uint32_t k) {
  if (k == 0) {
    qrCountdown.StartMotion(0, kClearWhite, 1000, 0, 0, true);
    for (CDS_AnimeSpr& s : campaign.sprites) TitleMotion(s, 0, 1000, 0, 0, 1.0f, kClearWhite, true);
    Wait(2000);
    FadeOutBgm(1000);
  } else {
    stage_.steps.nextState = TITLE_ATTRACT_START;
  }
}

// ---- QR codes off: a pause, the credit panel back ----

void CTitleQrOffer::StepQrOff(uint32_t k) {
  if (k == 0) {
    Wait(1000);
  } else if (k == 1) {
    SlideCreditPanel(kCreditPanelIn, true);
    Wait(1500);
  } else {
    stage_.steps.nextState = TITLE_ATTRACT_START;
  }
}

// ---- the rank QR notice ----

void CTitleQrOffer::ShowRankQr(bool show, bool animate) {
  const float d = animate ? 1000.0f : 0.0f;
  CDS_AnimeSpr* frame = stage_.table.At(TITLE_ROW_RANK_FRAME);
  CDS_AnimeSpr* code = stage_.table.At(TITLE_ROW_RANK_QR);
  if (show) {
    if (!rankQrTimer.IsRunning()) {
      for (CDS_AnimeSpr* s : {frame, code}) {
        if (!s) continue;
        s->visible = 0;
        TitleMotion(*s, 0, d, 0, 0, 1.0f, kClearWhite, false);
      }
      // The receiving tray makes room for the notice.
      stage_.trays.SetShown(false, animate);
    }
    rankQrTimer.Start(kRankQrMs);
    return;
  }
  for (CDS_AnimeSpr* s : {frame, code})
    if (s) TitleMotion(*s, 0, d, 0, 0, 1.0f, kClearWhite, true);
  stage_.trays.SetShown(true, animate);
  rankQrTimer = STTweenTimer{};
}

void CTitleQrOffer::UpdateRankQr() {
  if (!rankQrTimer.IsRunning()) return;
  rankQrTimer.GetProgress();
  if (!rankQrTimer.IsRunning()) ShowRankQr(false, true);
}
