#pragma once
// CMod_Title: the screen shown whenever no play runs. Variant 0 (module 1) opens with the logo
// sequence; variant 1 (module 8) opens with the end of a play: the payout, then the QR offer,
// the panel for used-up codes, or nothing with QR codes off. Both then run the attract: the
// title over the demonstration griddle, the latest-play curtain, voice lines and, after at
// least 75 s, the three-page demonstration. Credits buy a play: the start prompt, then
// module 2. The QR offer and the rank QR notice are in title_qr_offer.cpp, the latest-play
// panel in title_latest_play.cpp.
#include <cstdint>

#include "engine/geometry/tween_timer.h"
#include "engine/module/frame_timer.h"
#include "engine/module/game_base.h"
#include "engine/sound/sound_buffer.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/blink_spr.h"
#include "engine/sprite/fade_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "engine/text/str_disp_anime.h"
#include "game/curtain/noren_anime.h"
#include "game/griddle/fune_tray.h"
#include "game/title/coin_spr.h"
#include "game/title/logo_anime.h"
#include "game/title/op_teppan.h"

enum TitleState : int32_t {
  TITLE_RESET = -1,
  TITLE_BOOT = 0,
  TITLE_LOGOS = 1,
  TITLE_ATTRACT_START = 2,
  TITLE_ATTRACT = 3,
  TITLE_AFTER_PLAY = 4,
  TITLE_CODES_USED_UP = 5,
  TITLE_CODES_USED_UP_END = 6,
  TITLE_QR_OFFER = 7,
  TITLE_QR_OFFER_END = 8,
  TITLE_QR_OFF = 9,
  TITLE_PLAY_BOUGHT = 10,
  TITLE_START_PROMPT = 11,
  TITLE_DEMO = 12,
  TITLE_DEMO_PAGES = 13,
  TITLE_DEMO_END = 14,
  TITLE_DEMO_SKIPPED = 15,
  TITLE_START_PLAY = 16,
};

// Rows of the title table.
enum TitleRow : int {
  TITLE_ROW_LOGO = 0,
  TITLE_ROW_CORNER = 1,
  TITLE_ROW_PANEL_SPARE = 2,
  TITLE_ROW_PAGE1 = 3,
  TITLE_ROW_PAGE2 = 4,
  TITLE_ROW_PAGE3 = 5,
  TITLE_ROW_USED_UP = 6,
  TITLE_ROW_RANK_FRAME = 7,
  TITLE_ROW_RANK_QR = 8,
};
enum CampaignRow : int { CAMPAIGN_ROW_PICTURE = 0, CAMPAIGN_ROW_CODE = 1 };

// The latest-play panel's modes.
enum PanelMode : uint32_t {
  PANEL_DROP = 0,      // the curtain drops into place at the next firing
  PANEL_RESTING = 1,
  PANEL_WAITING = 2,
  PANEL_SHOWN = 3,     // shown: may be opened, then goes on to the next entry
  PANEL_SLIDING = 4,   // sliding out to the right
};
// How long the latest-play panel rests on one entry.
inline constexpr uint32_t kPanelMs = 12000;

class CMod_Title : public CMod_GameBase, public LogoAnimeOwner {
 public:
  CMod_Title(CMyApp* app, int32_t variant);
  ~CMod_Title() override;

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  bool CheckCoin();
  bool HandleTouch();
  void ShowStateVisuals();
  void ShowRankQr(bool show, bool animate);
  void UpdateRankQr();
  void ShowLatestPlay(bool placeAbove);
  void UpdateLatestPlay(float dt);

  CDS_Sprite& LogoSprite(int n) override { return logoSprites[n - 1]; }
  const std::vector<DSTextureHandle>& LogoTextures() const override { return textures; }
  void StartTitleMusic() override;

  uint8_t afterPlay = 0;
  CDS_Sprite logoSprites[3];
  CLogoAnime logo;
  CNumDisp playTimeDisp;
  uint8_t playTimeVisible = 0;
  CNumDisp servedDisp;
  uint8_t servedVisible = 0;
  STFrameTimer attractTimer;
  int32_t pageVoice = 0;
  uint8_t skip = 0;
  uint32_t playsSeen = 0;
  STTweenTimer rankQrTimer;
  uint32_t logIndex = 0;
  uint32_t logCount = 0;
  uint32_t panelMode = PANEL_WAITING;
  STFrameSync panelTimer;
  uint8_t cycleDone = 0;
  CDS_Sprite background;
  CDS_FadeSprite veil;
  CDS_AnimeSprTbl table;
  CDS_AnimeSprTbl campaign;
  CoinSpr coinSpr;
  CBlinkSpr touchPrompt;
  CNorenAnime noren;
  COPTEPPAN griddle;
  CFuneTrayHolder trays;
  DSSoundHandle music;
  uint32_t voiceCountdown = 0;
  float campaignRect[4] = {0, 0, 0, 0};
  CNumDispAnime qrCountdown;
  uint8_t qrCountdownVisible = 0;
  STTweenTimer qrTimer;
  uint8_t qrSkipAllowed = 0;

 private:
  void InitDisplays();
  void InitCampaign();
  void Spend();
  void IssueQrCode();
  // A touch during the QR offer, once skipping is allowed, takes 10 s off it.
  void ShortenQrOffer();
  void Greet();
  // One step of each state, k the steps already run in it.
  void StepBoot(uint32_t k);
  void StepLogos();
  void StepAttractStart(uint32_t k);
  void StepAttract(uint32_t k);
  void StepAfterPlay(uint32_t k);
  void StepCodesUsedUp(uint32_t k);
  void StepCodesUsedUpEnd(uint32_t k);
  void StepQrOffer(uint32_t k);
  void StepQrOfferEnd(uint32_t k);
  void StepQrOff(uint32_t k);
  void StepPlayBought(uint32_t k);
  void StepStartPrompt(uint32_t k);
  void StepDemo(uint32_t k);
  void StepDemoPages(uint32_t k);
  void StepDemoEnd(uint32_t k);
  void StepDemoSkipped(uint32_t k);
  void StepStartPlay(uint32_t k);
  // The same step again at the next call.
  void Repeat() { --stepsInState; }
  void Wait(uint32_t ms) { timer.wait = ms; }
  void SetTableHidden();
  void SetNumbersShown(bool shown);
  void SetTray(uint32_t balls, int32_t burst);
  void MoveSizzle(float target, uint32_t msPerUnit);
  void HideQrOffer();
  bool TouchOnCurtain();
  // The curtain moves to its place from an offset (reversed: from its place out to it).
  void MoveCurtain(float ms, float dx, float dy, bool reversed);
  // A motion of one sprite to its place from an offset, scale factor and colour (reversed:
  // from its place out to them).
  static void Motion(CDS_AnimeSpr& s, float delay, float ms, float dx, float dy, float scale, uint32_t from,
                     bool reversed);
};
