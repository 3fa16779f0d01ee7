#pragma once
// CMod_Title: the screen shown whenever no play runs. Variant 0 (module 1) opens with the logo
// sequence; variant 1 (module 8) opens with the end of a play: the payout, then the QR offer,
// the panel for used-up codes, or nothing with QR codes off. Both then run the attract: the
// title over the demonstration griddle, the latest-play curtain, voice lines and, after at
// least 75 s, the three-page demonstration. Credits buy a play: the start prompt, then
// module 2. The QR screens and the rank QR notice are CTitleQrOffer (title_qr_offer.h), the
// latest-play panel CTitleLatestPlay (title_latest_play.h), the griddle COPTEPPAN.
#include <cstdint>

#include "engine/module/frame_timer.h"
#include "engine/module/game_base.h"
#include "engine/sound/sound_buffer.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/blink_spr.h"
#include "engine/sprite/fade_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "game/griddle/fune_tray.h"
#include "game/title/coin_spr.h"
#include "game/title/logo_anime.h"
#include "game/title/op_teppan.h"
#include "game/title/title_latest_play.h"
#include "game/title/title_qr_offer.h"

// The title's states: what the screen does in each.
enum TitleState : int32_t {
  TITLE_RESET = -1,              // a fresh screen: everything hidden, then as the boot
  TITLE_BOOT = 0,                // the griddle starts silent under a clear screen; the logos begin
  TITLE_LOGOS = 1,               // the logo sequence runs; then the griddle sizzles up
  TITLE_ATTRACT_START = 2,       // the logo and the corner grow in over the veil, the music and a greeting
  TITLE_ATTRACT = 3,             // the attract: the coin picture, the curtain's cycle, voice lines; after 75 s the demonstration
  TITLE_AFTER_PLAY = 4,          // the end-of-play jingle and voice, the payout; then the QR branch
  TITLE_CODES_USED_UP = 5,       // the used-up panel slides up, the rank QR notice shows
  TITLE_CODES_USED_UP_END = 6,   // the used-up panel slides away; then the attract
  TITLE_QR_OFFER = 7,            // a code on the campaign picture with its 120 s countdown; a touch takes 10 s off
  TITLE_QR_OFFER_END = 8,        // the picture slides away, the music fades; then the attract
  TITLE_QR_OFF = 9,              // QR codes off: a pause, the credit panel back; then the attract
  TITLE_PLAY_BOUGHT = 10,        // a play bought: the sounds end, black, then the touch prompt over the auto-playing griddle
  TITLE_START_PROMPT = 11,       // the touch prompt for up to 10 s; a touch starts the play at once
  TITLE_DEMO = 12,               // to black into the demonstration's music and page layout
  TITLE_DEMO_PAGES = 13,         // the three pages pop in with their voices as the griddle shows each move
  TITLE_DEMO_END = 14,           // to black; back to the first latest-play entry
  TITLE_DEMO_SKIPPED = 15,       // after a touch in the pages: the title without the logos; then the attract
  TITLE_START_PLAY = 16,         // the music ends, the screen turns white; then the normal game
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

class CMod_Title : public CMod_GameBase, public LogoAnimeOwner, public DemoGriddleOwner {
 public:
  CMod_Title(CMyApp* app, int32_t variant);
  ~CMod_Title() override;

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  // New credits: in the attract states a play is bought at once. Credits that stand wait for
  // a touch.
  bool CheckCoin();
  bool HandleTouch();
  // The rank QR notice: shown for 60 s, or taken away.
  void ShowRankQr(bool show, bool animate) { qrOffer.ShowRankQr(show, animate); }

  CDS_Sprite& LogoSprite(int n) override { return logoSprites[n - 1]; }
  const std::vector<DSTextureHandle>& LogoTextures() const override { return textures; }
  void StartTitleMusic() override;

  // What the screen shows, for its tests to look at.
  uint32_t PlaysSeen() const { return playsSeen; }
  bool PagesSkipped() const { return skip != 0; }
  const CLogoAnime& Logo() const { return logo; }
  const CDS_AnimeSpr* TableRow(int row) { return table.At(row); }
  const CNumDisp& PlayTimeDisplay() const { return playTimeDisp; }
  const CNumDisp& ServedDisplay() const { return servedDisp; }
  bool NumbersShown() const { return numbersShown != 0; }
  uint32_t TrayBalls() { return trays.Receiving().count; }
  const CTitleLatestPlay& LatestPlay() const { return latestPlay; }
  uint32_t QrOfferRemaining() { return qrOffer.OfferRemaining(); }
  // The demonstration griddle, which its own tests drive scene by scene.
  COPTEPPAN& Griddle() { return griddle; }

 private:
  // The griddle's side.
  void ServeBall(const float position[3], float size) override { trays.AddServedBall(position, size); }
  void SetTrayBalls(uint32_t balls) override { trays.Receiving().count = balls; }
  void ShowServed(uint32_t served) override { servedDisp.SetNumber(static_cast<int32_t>(served), 0); }
  // Both number displays, the play time and the served count.
  void SetNumbersShown(bool shown) override { numbersShown = shown ? 1 : 0; }

  // The states in which new credits buy a play: the logos, the attract and the demonstration.
  bool InAttract() const;
  void InitDisplays();
  void Spend();
  void Greet();
  // One step of each state, k the steps already run in it (the QR screens' steps are the
  // QR offer's).
  void StepBoot(uint32_t k);
  void StepLogos();
  void StepAttractStart(uint32_t k);
  void StepAttract(uint32_t k);
  void StepAfterPlay(uint32_t k);
  void StepPlayBought(uint32_t k);
  void StepStartPrompt(uint32_t k);
  void StepDemo(uint32_t k);
  void StepDemoPages(uint32_t k);
  void StepDemoEnd(uint32_t k);
  void StepDemoSkipped(uint32_t k);
  void StepStartPlay(uint32_t k);
  // The visual set-up of the state just entered (may set the wait); the QR screens set up
  // theirs in their own steps.
  void ShowStateVisuals();
  // The same step again at the next call.
  void Repeat() { --stepsInState; }
  void Wait(uint32_t ms) { timer.wait = ms; }
  void SetTableHidden();
  void SetTray(uint32_t balls, int32_t burst);
  void MoveSizzle(float target, uint32_t msPerUnit);

  uint8_t afterPlay = 0;
  CDS_Sprite logoSprites[3];
  CLogoAnime logo;
  CNumDisp playTimeDisp;
  CNumDisp servedDisp;
  uint8_t numbersShown = 0;
  STFrameTimer attractTimer;
  int32_t pageVoice = 0;
  uint8_t skip = 0;
  uint32_t playsSeen = 0;
  CDS_Sprite background;
  CDS_FadeSprite veil;
  CDS_AnimeSprTbl table;
  CoinSpr coinSpr;
  CBlinkSpr touchPrompt;
  COPTEPPAN griddle;
  CFuneTrayHolder trays;
  DSSoundHandle music;
  uint32_t voiceCountdown = 0;
  CTitleQrOffer qrOffer{TitleStage{*this, table, veil, trays}};
  CTitleLatestPlay latestPlay;
};
