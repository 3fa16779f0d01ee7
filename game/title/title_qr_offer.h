#pragma once
// CTitleQrOffer: the title's QR screens after a play: the offer (a code printed on a campaign
// picture, counted as issued, with its countdown), the panel when the codes are used up, the
// pause with QR codes off, and the rank QR notice. Each of its states' steps sets up its own
// visuals on entry.
#include <cstdint>

#include "engine/geometry/tween_timer.h"
#include "engine/module/frame_timer.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/fade_sprite.h"
#include "engine/text/str_disp_anime.h"
#include "game/griddle/fune_tray.h"

enum CampaignRow : int { CAMPAIGN_ROW_PICTURE = 0, CAMPAIGN_ROW_CODE = 1 };

// What the QR screens move on the title besides their own pictures.
struct TitleStage {
  STControl& steps;        // the title's state machine: its next state and its wait
  CDS_AnimeSprTbl& table;  // the used-up panel and the rank QR notice are rows of it
  CDS_FadeSprite& veil;
  CFuneTrayHolder& trays;  // the receiving tray makes room for the rank QR notice
};

class CTitleQrOffer {
 public:
  explicit CTitleQrOffer(const TitleStage& stage) : stage_(stage) {}

  // A fresh title: no notice; after a play with codes left to offer, the campaign picture
  // and the countdown.
  void Init(bool afterPlay);
  void Update(float dt);
  void Draw();
  // The campaign picture and the countdown hidden.
  void Hide();
  void HideCountdown() { qrCountdownVisible = 0; }

  // One step of each state, k the steps already run in it.
  void StepCodesUsedUp(uint32_t k);
  void StepCodesUsedUpEnd(uint32_t k);
  void StepQrOffer(uint32_t k);
  void StepQrOfferEnd(uint32_t k);
  void StepQrOff(uint32_t k);
  // A touch during the offer, once skipping is allowed, takes 10 s off it.
  void ShortenQrOffer();

  // The rank QR notice: shown for 60 s (shown again: 60 s from then), or taken away.
  void ShowRankQr(bool show, bool animate);
  // Takes the notice away when its 60 s are over.
  void UpdateRankQr();
  bool RankQrShown() const { return rankQrTimer.IsRunning(); }

  // What the offer's countdown has left, in ms.
  uint32_t OfferRemaining() { return qrTimer.GetRemaining(); }

 private:
  void InitCampaign();
  void IssueQrCode();
  void Wait(uint32_t ms) { stage_.steps.timer.wait = ms; }

  TitleStage stage_;
  CDS_AnimeSprTbl campaign;
  float campaignRect[4] = {0, 0, 0, 0};
  CNumDispAnime qrCountdown;
  uint8_t qrCountdownVisible = 0;
  STTweenTimer qrTimer;
  uint8_t qrSkipAllowed = 0;
  STTweenTimer rankQrTimer;
};
