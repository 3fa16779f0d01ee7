/*
 * Runs the screen shown between plays, from the logos through the attract, the demonstration, the
 * end of a play and a bought play. Init loads the title's sprites and textures, sets up the
 * griddle, the trays and the number displays, and picks the first state from the variant. Each
 * Update checks coins and touches, then advances every sub-object. OnStep sends the current state
 * to its Step function. Each Step counts its calls in k, sets the next delay with Wait, holds a
 * step during a screen fade with Repeat, and moves on by setting nextState.
 */
#include "game/title/title.h"

#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/module/control_module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/sound/voice_situations.h"
#include "engine/sprite/sprite_table.h"
#include "engine/texture/texture_loader.h"
#include "game/effect/effect_pool.h"
#include "game/griddle/griddle_camera.h"
#include "game/screen/full_screen_background.h"
#include "game/screen/play_time_display.h"
#include "game/title/title_motion.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/random.h"
#include "system/record/play_result.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/resident/resident_title_qr.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"

namespace {

constexpr int32_t kImage = kSizeOfImage;

// Faded out when a play is bought: the greetings, the logo voice and the curtain sound.
constexpr int32_t kSoundsEndedByPurchase[] = {
    CLIP_GREETING_1, CLIP_GREETING_2, CLIP_GREETING_3, CLIP_GREETING_4, CLIP_SECOND_GREETING_FIRST,
    CLIP_SECOND_GREETING_FIRST + 1, CLIP_SECOND_GREETING_FIRST + 2, CLIP_LOGO, SE_CURTAIN_TOUCH};

// The attract's first delay before the demonstration. After that it rechecks every 4000 ms while
// the curtain or the rank QR notice still holds it back, and every 100 ms while a voice line is
// playing.
constexpr uint32_t kAttractMs = 75000;
constexpr uint32_t kAttractRecheckMs = 4000;
constexpr uint32_t kVoiceBusyRecheckMs = 100;
constexpr uint32_t kPromptMs = 10000;
// The coin picture and the touch prompt share this 1000 ms blink, lit for 700 ms of it.
constexpr uint32_t kBlinkOnMs = 700, kBlinkOffMs = 300;
// The receiving tray's ball count while the title stands without the griddle in play. The
// demonstration and a bought play empty the tray to 0 instead.
constexpr uint32_t kTrayFull = 6;

// Row order must match TitleRow: logo, corner, spare panel, pages 1 to 3, used-up panel (QR_B),
// rank frame (QR_S), then the rank QR row. That last row has no file; Init fills it from memory
// after a play.
const DSSpriteDef kTitleRows[] = {
    ImageRow(246, 200, ".\\data\\img\\KLG002_000.png"),
    ImageRow(16, 716, ".\\data\\img\\KTP003_000.png"),
    ImageRow(752, 306, ".\\data\\img\\KIC003.png"),
    ImageRow(752, 306, ".\\data\\img\\KIC004.png"),
    ImageRow(752, 306, ".\\data\\img\\KIC005.png"),
    ImageRow(752, 306, ".\\data\\img\\KIC006.png"),
    {0, 1, 265, 331, kImage, 96, 0, 0, kImage, 96, kWhite, ".\\data\\img\\QR_B.png", 0},
    ImageRow(820, 535, ".\\data\\img\\QR_S.png"),
    {0, 1, 855, 535, 73, 73, 0, 0, 73, 73, kWhite, nullptr, 0},
    kSpriteDefEndRow,
};
const DSSpriteDef kTouchPromptRow[] = {
    ImageRow(279, 342, ".\\data\\img\\KTP009.png"),
    kSpriteDefEndRow,
};
const DSSpriteDef kServedLabelRow[] = {
    ImageRow(4, -50, ".\\data\\img\\KTP002_000.png"),
    kSpriteDefEndRow,
};

// Handed to the logo animation through LogoTextures(). The null row ends the list.
const DSTextureListRow kLogoTextures[] = {
    {".\\data\\img\\LogoBrel.png", 0}, {".\\data\\img\\LogoVorn.png", 0}, {".\\data\\img\\BG020.png", 0}, {nullptr, 0}};
// The coin sprite's frames, starting from frame 0 in Init.
const DSTextureListRow kCoinFrames[] = {
    {".\\data\\img\\KTP004.png", 0},     {".\\data\\img\\KTP005.png", 0},     {".\\data\\img\\KTP006.png", 0},
    {".\\data\\img\\KTP007_000.png", 0}, {".\\data\\img\\KTP007_001.png", 0}, {nullptr, 0}};

// table.At results are passed straight in, so a missing row is skipped rather than dereferenced.
void Hide(CDS_AnimeSpr* s) {
  if (s) s->visible = 0;
}

// Every resident access is guarded. Without a resident, credits read as 0, so coins can never buy
// a play and no QR offer is made.
bool HasResident() { return ResourceInst() != nullptr; }
uint32_t Credits() { return ResourceInst() ? ResourceInst()->credits : 0; }
bool QrEnabled() { return ResourceInst() && ResourceInst()->IsQrEnabled(); }

// A new play's credit spent: true when one play was there.
bool SpendCredit() { return ResourceInst() && ResourceInst()->SpendCredit(); }

}  // namespace

// Lets the logo animation reach LogoSprite, LogoTextures and StartTitleMusic on this screen.
CMod_Title::CMod_Title(CMyApp* app, int32_t v) : CMod_GameBase(app, v) { logo.owner = this; }

CMod_Title::~CMod_Title() = default;

bool CMod_Title::Init() {
  if (!CMod_GameBase::Init()) return false;
  // A nonzero variant means the screen follows a play. The flag decides the logo's start, whether
  // a title QR code is made, and the first state.
  afterPlay = variant != 0 ? 1 : 0;

  SetGriddleCamera(*this, kTitleGriddlePitch);
  ApplyCamera();

  LoadTextureList(textures, kLogoTextures);
  SetUpFullScreenBackground(background);
  veil.SetFullScreen();

  table.LoadDefs(kTitleRows);
  logo.Reset();
  // After a play the logo animation starts already done, so no logo sequence runs.
  logo.nextState = afterPlay ? LOGO_DONE : LOGO_MAKER;
  logo.Update();

  LoadTextureList(coinSpr.frames, kCoinFrames);
  coinSpr.SetTarget(kWhite, 355, 567, 1.0f, 0.0f);
  coinSpr.SetFrame(0);
  coinSpr.onTime = kBlinkOnMs;
  coinSpr.offTime = kBlinkOffMs;
  touchPrompt.SetupFromDef(kTouchPromptRow[0]);
  touchPrompt.onTime = kBlinkOnMs;
  touchPrompt.offTime = kBlinkOffMs;
  qrOffer.Init(afterPlay != 0);
  // Module 1 prepares the next code while it runs; a code that cannot be made is recorded
  // and counts as used up, and the title goes on.
  if (!afterPlay) MakeResidentTitleQrTexture();

  latestPlay.Init();
  // Served balls from the griddle come back through ServeBall, SetTrayBalls and ShowServed here,
  // so the owner is set before the griddle's Init and its first scene.
  griddle.owner = this;
  griddle.Init(this);
  griddle.script.Clear();
  trays.Init(this);
  InitDisplays();
  griddle.SelectScene(DEMO_SCENE_EMPTY);
  if (g_SoundManager) music = LoadPakSound(MUSIC_TITLE);

  // A fresh title boots under a cleared screen. After a play, the screen goes straight into the
  // end-of-play sequence.
  if (!afterPlay) {
    FadeOutSoundChannel(SND_CH_BGM, 1000);
    FadeScreenClear(0);
    nextState = TITLE_BOOT;
  } else {
    ShowStateVisuals();  // the reset state's set
    nextState = TITLE_AFTER_PLAY;
    // The rank QR arrives as file data. If there is no data or the texture fails to load, the rank
    // QR row stays without a texture.
    if (ResourceInst()) {
      if (const DSFILE_DATA* rankQr = ResourceInst()->GetRankValue()) {
        DSTextureHandle texture;
        if (LoadTextureMemoryDefault(rankQr->data, rankQr->size, texture))
          if (CDS_AnimeSpr* row = table.At(TITLE_ROW_RANK_QR)) row->SetTextureFit(texture, kWhite, false);
      }
    }
  }

  // Seeds the count with the whole plays already paid for, so CheckCoin does not treat credits
  // present at entry as new. Integer division drops part-paid plays.
  playsSeen = Credits() / kCreditsPerPlay;
  ResetCreditPanel();
  // The credit panel starts in only when there is at least one credit.
  SlideCreditPanel(Credits() > 0 ? kCreditPanelIn : kCreditPanelOut, true);
  if (ResourceInst()) ResourceInst()->creditPanel.mode = kCreditPanelAuto;

  if (!afterPlay && HasResident()) {
    SetCoinBlock(false, true);
    CloseScentSolenoid(true);
  }
  return true;
}

void CMod_Title::InitDisplays() {
  // Without a resident the time is 300 ms. The display shows tenths of a second: a 60 s play gives
  // 60000 ms and shows 600, and the 300 ms default shows 3.
  uint32_t ms = 300;
  if (ResourceInst()) ms = static_cast<uint32_t>(PlaySecondsFor(ResourceInst()->record)) * 1000;
  InitPlayTimeDisplay(playTimeDisp, ms);
  playTimeDisp.lastValue = 1;
  playTimeDisp.SetNumber(static_cast<int32_t>(ms / 100), playTimeDisp.lastValue);

  servedDisp.InitSheet(3, GetSharedTexture(SHARED_TEX_SMALL_DIGITS), 68, 0);
  servedDisp.SetLayout(781, 193, 0, 60, 0);
  servedDisp.SetColour(kWhite);
  servedDisp.SetNumber(0, 0);
  servedDisp.AddDefs(kServedLabelRow);
}

// Closes the scent solenoid and silences every sound before the base class releases.
void CMod_Title::Release() {
  CloseScentSolenoid(false);
  if (g_SoundManager) g_SoundManager->StopAll();
  CMod_GameBase::Release();
}

// Returns 0 with no drawing device, which skips all the updates below. Coins are checked before
// touches, so a purchase made by CheckCoin has already set nextState when the touch is handled.
int CMod_Title::Update() {
  CMod_GameBase::Update();
  if (!HasDrawingDevice()) return 0;
  const float dt = static_cast<float>(timer.lastDelta);
  CheckCoin();
  HandleTouch();
  logo.Update();
  table.Update(dt);
  touchPrompt.Update(dt);
  coinSpr.UpdateCoinMode(ResidentSysInfo());
  coinSpr.Update(dt);
  qrOffer.Update(dt);
  latestPlay.UpdateLatestPlay(dt);
  qrOffer.UpdateRankQr();
  griddle.Update(dt);
  trays.Update(dt);
  return 1;
}

// Draws back to front: the background, the 3D griddle and tray models, their sprites and effects,
// the numbers while they are shown, and the tools. Then come the veil, the table, the prompt, the
// coin, the latest-play panel and the QR screens, with the logos on top.
void CMod_Title::Draw(CD3D*) {
  if (!HasDrawingDevice()) return;
  DSRenderState rs;
  if (!BeginLitDraw(rs)) return;
  rs.Restore(rs);
  rs.Set2D();
  background.Draw();
  rs.Set3D();
  griddle.DrawModels(rs);
  trays.DrawModels(rs);
  rs.Set2D();
  griddle.DrawSprites();
  trays.DrawSprites();
  DrawEffects(rs.device);
  if (numbersShown) {
    DrawSprites(servedDisp.cells);
    DrawSprites(playTimeDisp.cells);
  }
  griddle.DrawTools();
  // The pick lies above the plate's other tools.
  if (griddle.pick.texture && griddle.pick.visible && (griddle.pick.vtx[0].colour >> 24) != 0) griddle.pick.Draw();
  // Drawn after the griddle and before the table, so the veil dims the plate but not the title's
  // rows, prompt or logos.
  veil.Draw();
  table.Draw();
  if (touchPrompt.visible && touchPrompt.on) touchPrompt.Draw();
  if (coinSpr.visible && coinSpr.on) coinSpr.Draw();
  latestPlay.Draw(rs);
  rs.Set2D();
  qrOffer.Draw();
  for (const CDS_Sprite& s : logoSprites)
    if (s.visible) s.Draw();
  DrawDebugOverlay("## ( Opening Title )");
}

// Called by the logo animation. It reloads the title music, fades it in, starts the griddle and
// raises the sizzle to the sound-effect gain over 2500 ms.
void CMod_Title::StartTitleMusic() {
  if (g_SoundManager) music = LoadPakSound(MUSIC_TITLE);
  PlayBgmFadeIn(music);
  griddle.Start();
  MoveSizzle(GetSeGain(), 2500);
}

// ---- credits and touches ----

bool CMod_Title::InAttract() const {
  switch (state) {
    case TITLE_BOOT:
    case TITLE_LOGOS:
    case TITLE_ATTRACT_START:
    case TITLE_ATTRACT:
    case TITLE_DEMO:
    case TITLE_DEMO_PAGES:
    case TITLE_DEMO_END:
    case TITLE_DEMO_SKIPPED:
      return true;
    default:
      return false;
  }
}

// Counts whole plays. A purchase happens only on the rise from zero plays to some, and only in an
// attract state. For example, going from 0 to 1 play during the attract spends it at once. Going
// from 1 to 2 plays buys nothing, and that play waits for a touch. Always returns false.
bool CMod_Title::CheckCoin() {
  if (!HasResident()) return false;
  const uint32_t plays = Credits() / kCreditsPerPlay;
  if (plays == playsSeen) return false;
  const bool edge = playsSeen == 0 && plays > 0;
  playsSeen = plays;
  if (!edge || !InAttract()) return false;
  if (SpendCredit()) {
    PlaySeNoDemo(SE_PLAY_BOUGHT, 300, 1);
    nextState = TITLE_PLAY_BOUGHT;
    Wait(0);
  }
  // Re-read after the spend, so the credit just taken is not seen as a new change on the next
  // frame.
  playsSeen = Credits() / kCreditsPerPlay;
  return false;
}

// Does nothing without a whole play's credit. That lets touch handlers call it on any touch.
void CMod_Title::Spend() {
  if (!SpendCredit()) return;
  PlaySe(SE_START_TOUCH);
  nextState = TITLE_PLAY_BOUGHT;
  Wait(0);
}

bool CMod_Title::HandleTouch() {
  // Only bit 0 of touchPressed counts as a touch.
  if (!(touchPressed & 1)) return false;
  const bool credit = HasResident() && Credits() / kCreditsPerPlay > 0;
  switch (state) {
    case TITLE_BOOT:
    case TITLE_LOGOS:
      // With no credit, a touch ends the logos early by forcing the logo to done and zeroing its
      // wait.
      if (credit) {
        Spend();
      } else if (logo.state != LOGO_DONE) {
        logo.nextState = LOGO_DONE;
        logo.timer.wait = 0;
      }
      break;
    case TITLE_ATTRACT:
      // The latest-play panel gets the touch first. Only a touch it does not take tries to buy a
      // play.
      if (!latestPlay.Touch(touchXf, touchYf)) Spend();
      break;
    // These states ignore touches.
    case TITLE_AFTER_PLAY:
    case TITLE_CODES_USED_UP:
    case TITLE_CODES_USED_UP_END:
    case TITLE_QR_OFFER_END:
    case TITLE_QR_OFF:
    case TITLE_PLAY_BOUGHT:
    case TITLE_START_PLAY:
      break;
    case TITLE_QR_OFFER:
      qrOffer.ShortenQrOffer();
      break;
    // Starts the play at once instead of waiting out the prompt's 10 s.
    case TITLE_START_PROMPT:
      PlaySe(SE_START_TOUCH);
      nextState = TITLE_START_PLAY;
      Wait(0);
      break;
    case TITLE_DEMO_PAGES:
      if (credit) {
        Spend();
      } else {
        skip = 1;
        nextState = TITLE_DEMO_END;
        Wait(0);
      }
      break;
    default:  // 2, 12, 14, 15 and any other
      Spend();
      break;
  }
  return false;
}

// ---- the state step ----

void CMod_Title::OnStep() {
  // k counts the calls already made in the current state. Repeat lowers it so the same k runs
  // again.
  const uint32_t k = stepsInState;
  switch (state) {
    case TITLE_RESET:
    case TITLE_BOOT: StepBoot(k); break;
    case TITLE_LOGOS: StepLogos(); break;
    case TITLE_ATTRACT_START: StepAttractStart(k); break;
    case TITLE_ATTRACT: StepAttract(k); break;
    case TITLE_AFTER_PLAY: StepAfterPlay(k); break;
    case TITLE_CODES_USED_UP: qrOffer.StepCodesUsedUp(k); break;
    case TITLE_CODES_USED_UP_END: qrOffer.StepCodesUsedUpEnd(k); break;
    case TITLE_QR_OFFER: qrOffer.StepQrOffer(k); break;
    case TITLE_QR_OFFER_END: qrOffer.StepQrOfferEnd(k); break;
    case TITLE_QR_OFF: qrOffer.StepQrOff(k); break;
    case TITLE_PLAY_BOUGHT: StepPlayBought(k); break;
    case TITLE_START_PROMPT: StepStartPrompt(k); break;
    case TITLE_DEMO: StepDemo(k); break;
    case TITLE_DEMO_PAGES: StepDemoPages(k); break;
    case TITLE_DEMO_END: StepDemoEnd(k); break;
    case TITLE_DEMO_SKIPPED: StepDemoSkipped(k); break;
    case TITLE_START_PLAY: StepStartPlay(k); break;
    default: break;
  }
}

// The reset state (a fresh screen) and the boot after a demonstration.
void CMod_Title::StepBoot(uint32_t k) {
  // All of the boot's work happens on the first step. Later calls do nothing until the state
  // changes.
  if (k != 0) return;
  if (state == TITLE_RESET) ShowStateVisuals();
  SetAttractDemo(true);
  griddle.Start();
  // The sizzle is silenced at once, before the logos raise it again.
  MoveSizzle(0.0f, 0);
  griddle.UpdateSizzle(true);
  ShowStateVisuals();
  FadeScreenClear(0);
  CloseScentSolenoid(true);
  nextState = TITLE_LOGOS;
}

void CMod_Title::StepLogos() {
  // Waits, call by call, until the logo animation is done, whether on its own or after a touch.
  if (logo.state != LOGO_DONE) return;
  griddle.Start();
  MoveSizzle(GetSeGain(), 1500);
  nextState = TITLE_ATTRACT_START;
}

void CMod_Title::StepAttractStart(uint32_t k) {
  // The other step work happens only on the first call. ShowStateVisuals sets a 3800 ms wait that
  // covers the logo's motion (1000 + 400 ms), the corner's (2500 + 500 ms) and the curtain drop at
  // 2800 ms.
  if (k == 0) {
    if (HasResident()) {
      // A code that cannot be made counts the codes as used up; the attract goes on.
      MakeResidentTitleQrTexture();
      SetCoinBlock(false, false);
      CloseScentSolenoid(false);
      SetAttractDemo(true);
    }
    MoveSizzle(GetSeGain(), 1500);
    ShowStateVisuals();
    veil.FadeTo(0x80000000, 1500);
    PlayBgm(music, 1000);
    Greet();
  }
  nextState = TITLE_ATTRACT;
}

// The first step waits out the 10 s prompt. The next step fades the prompt voice and starts the
// play. A touch reaches TITLE_START_PLAY sooner.
void CMod_Title::StepStartPrompt(uint32_t k) {
  if (k == 0) {
    Wait(kPromptMs);
  } else {
    FadeOutSe(CLIP_START_PROMPT, 500);
    nextState = TITLE_START_PLAY;
  }
}

void CMod_Title::StepDemo(uint32_t k) {
  if (k == 0) {
    pageVoice = 0;
    skip = 0;
    coinSpr.visible = 0;
    PlayBgm(LoadPakSound(MUSIC_QR_AND_DEMO), 1500);
    FadeScreenTo(kBlack, 500);
    return;
  }
  // Holds this step until the fade to black ends, so the page layout is swapped in unseen.
  if (IsScreenFading()) {
    Repeat();
    return;
  }
  ShowRankQr(false, false);
  ShowStateVisuals();
  griddle.SelectScene(DEMO_SCENE_PAGE);
  veil.SetFullScreen();
  FadeScreenClear(500);
  Wait(2000);
  nextState = TITLE_DEMO_PAGES;
}

// Skips the boot and the logos. It shows the title with a full tray and goes to the attract's
// start after 300 ms.
void CMod_Title::StepDemoSkipped(uint32_t k) {
  if (k != 0) return;
  logo.nextState = LOGO_DONE;
  logo.Update();
  SetTableHidden();
  SetNumbersShown(false);
  SetTray(kTrayFull, 1);
  MoveSizzle(GetSeGain(), 1000);
  FadeScreenClear(1000);
  Wait(300);
  nextState = TITLE_ATTRACT_START;
}

void CMod_Title::Greet() {
  int32_t first;
  // RollSixInTen picks the pair of clips 1/2 or the pair 3/4, and a coin flip picks one clip of
  // that pair.
  if (RollSixInTen()) {
    first = CoinFlip() ? CLIP_GREETING_1 : CLIP_GREETING_2;
  } else {
    first = CoinFlip() ? CLIP_GREETING_3 : CLIP_GREETING_4;
  }
  PlayVoiceClipDelayed(1000, first);
  // The second greeting follows 4300 ms after the first. It is drawn from kSecondGreetingClips
  // consecutive clips.
  PlayVoiceClipDelayed(5300, CLIP_SECOND_GREETING_FIRST + plat::Rand() % kSecondGreetingClips);
}

void CMod_Title::StepAttract(uint32_t k) {
  if (k == 0) {
    attractTimer.wait = kAttractMs;
    ShowStateVisuals();
    // The countdown is counted in steps. Rand() % 4 + 3 gives 3 to 6, times 300 gives 900 to 1800
    // steps between voice requests.
    voiceCountdown = static_cast<uint32_t>(plat::Rand() % 4 + 3) * 300;
  }
  if (voiceCountdown > 0) {
    --voiceCountdown;
  } else if (!IsVoicePlaying()) {
    RequestVoice(VOICE_ATTRACT);
    voiceCountdown = static_cast<uint32_t>(plat::Rand() % 4 + 3) * 300;
  }
  if (!attractTimer.Tick()) return;
  // The demonstration waits for the curtain to have shown every entry, for the rank QR
  // notice to be gone and for a voice line to end.
  if (latestPlay.CycleDone() && !qrOffer.RankQrShown()) {
    if (!IsVoicePlaying()) {
      nextState = TITLE_DEMO;
    } else {
      attractTimer.wait = kVoiceBusyRecheckMs;
    }
  } else {
    attractTimer.wait = kAttractRecheckMs;
  }
}

void CMod_Title::StepAfterPlay(uint32_t k) {
  // Runs one case per step, each case's Wait spacing it from the next. After step 2, each later
  // step takes the default branch: the payout and the QR decision.
  switch (k) {
    case 0:
      SetAttractDemo(false);
      ResetCreditPanel();
      ShowStateVisuals();
      griddle.Start();
      MoveSizzle(GetSeGain(), 800);
      break;
    case 1:
      FadeOutBgm(1000);
      Wait(1000);
      break;
    case 2:
      PlayBgmOnce(LoadPakSound(MUSIC_END_OF_PLAY), 0);
      PlayVoiceClipDelayed(0, CLIP_END_OF_PLAY);
      // The second end-of-play line starts 3000 ms after the first, chosen from two clips by a
      // coin flip.
      PlayVoiceClipDelayed(3000, CoinFlip() ? CLIP_END_OF_PLAY_SECOND_A : CLIP_END_OF_PLAY_SECOND_B);
      Wait(4000);
      break;
    default: {
      const bool qrOn = QrEnabled();
      // A payout still pending refuses the new one; nothing more to do about it.
      if (HasResident() && g_CabinetServices) g_CabinetServices->board.StartPayout();
      if (!qrOn) {
        nextState = TITLE_QR_OFF;
      } else if (ResourceInst()->record.qrIssued < ResourceInst()->record.qrLimit) {
        nextState = TITLE_QR_OFFER;
      } else {
        nextState = TITLE_CODES_USED_UP;
      }
      break;
    }
  }
}

void CMod_Title::StepPlayBought(uint32_t k) {
  if (k == 0) {
    StopVoice();
    // Fades the greetings, the logo voice and the curtain sound, plus any demonstration page voice
    // still playing.
    for (int32_t id : kSoundsEndedByPurchase) FadeOutSe(id, 500);
    if (pageVoice != 0) FadeOutSe(pageVoice, 500);
    coinSpr.visible = 0;
    ResetCreditPanel();
    FadeOutBgm(1500);
    FadeScreenTo(kBlack, 700);
    return;
  }
  if (IsScreenFading()) {
    Repeat();
    return;
  }
  SetAttractDemo(false);
  ShowRankQr(false, false);
  // A purchase during the logos ends them, so the logos cannot run on under the prompt.
  logo.timer.wait = 0;
  logo.nextState = LOGO_DONE;
  ShowStateVisuals();
  // The griddle plays by itself under the touch prompt.
  griddle.SelectScene(DEMO_SCENE_AUTO);
  MoveSizzle(GetSeGain(), 500);
  veil.SetFullScreen();
  veil.FadeTo(0x40000000, 0);
  FadeScreenClear(700);
  // The prompt voice is timed to the 700 ms fade in.
  PlayVoiceClipDelayed(700, CLIP_START_PROMPT);
  Wait(500);
  nextState = TITLE_START_PROMPT;
}

void CMod_Title::StepDemoPages(uint32_t k) {
  // A page pops in from the upper right and out again the same way.
  auto popIn = [this](int row) {
    if (CDS_AnimeSpr* s = table.At(row)) TitleMotion(*s, 0, 200, 131, -98, 0.0f, kClearWhite, false);
  };
  auto popOut = [this](int row) {
    if (CDS_AnimeSpr* s = table.At(row)) TitleMotion(*s, 0, 200, 131, -98, 0.0f, kClearWhite, true);
  };
  auto page = [this, &popIn](int n) {
    popIn(TITLE_ROW_PAGE1 + n);
    // Remembers the page clip so that a purchase or the demonstration's end can fade it out. Step
    // 7 clears it once the third page has left.
    pageVoice = CLIP_PAGE_FIRST + n;
    PlayVoiceClip(pageVoice);
  };
  // Steps 1, 3, 4, 5, 6 and 7 each wait until the griddle's script is no longer busy. Step 2
  // passes straight on, and step 8 does not wait.
  if (k >= 1 && k <= 7 && k != 2 && griddle.script.busy) {
    Repeat();
    return;
  }
  // Steps 0 to 8 run the three pages in turn, each page paired with griddle scenes. Any later step
  // ends the demonstration after 1000 ms.
  switch (k) {
    case 0:
      griddle.SelectScene(DEMO_SCENE_TAP);
      Hide(table.At(TITLE_ROW_PANEL_SPARE));
      page(0);
      Wait(1500);
      break;
    case 1:
      griddle.SelectScene(DEMO_SCENE_TOOL);
      popOut(TITLE_ROW_PAGE1);
      Wait(1500);
      break;
    case 2:
      break;
    case 3:
      griddle.SelectScene(DEMO_SCENE_BURN_AGAIN);
      break;
    case 4:
      griddle.SelectScene(DEMO_SCENE_PAUSE);
      Hide(table.At(TITLE_ROW_PAGE1));
      page(1);
      Wait(6000);
      break;
    case 5:
      griddle.SelectScene(DEMO_SCENE_CLEAR);
      popOut(TITLE_ROW_PAGE2);
      Wait(1500);
      break;
    case 6:
      griddle.SelectScene(DEMO_SCENE_BLINK);
      Hide(table.At(TITLE_ROW_PAGE2));
      page(2);
      Wait(6000);
      break;
    case 7:
      popOut(TITLE_ROW_PAGE3);
      pageVoice = 0;
      Wait(1500);
      break;
    case 8:
      Hide(table.At(TITLE_ROW_PAGE3));
      Wait(1000);
      break;
    default:
      Wait(1000);
      nextState = TITLE_DEMO_END;
      break;
  }
}

void CMod_Title::StepDemoEnd(uint32_t k) {
  if (k == 0) {
    // Fades the page voice and the music while the griddle stops and the screen goes to black.
    if (pageVoice != 0) FadeOutSe(pageVoice, 600);
    coinSpr.visible = 0;
    FadeOutBgm(1500);
    MoveSizzle(0.0f, 1000);
    griddle.SelectScene(DEMO_SCENE_STOP);
    FadeScreenTo(kBlack, 1000);
    return;
  }
  if (IsScreenFading()) {
    Repeat();
    return;
  }
  griddle.SelectScene(DEMO_SCENE_PAGE);
  veil.SetFullScreen();
  logo.Reset();
  griddle.SelectScene(DEMO_SCENE_EMPTY);
  // The latest-play curtain starts again from its first entry, held until the attract releases it.
  latestPlay.Restart();
  latestPlay.Hold();
  if (skip) {
    nextState = TITLE_DEMO_SKIPPED;
  } else {
    // Without a skip, the logo sequence starts again from its beginning and the state returns to
    // the boot.
    logo.nextState = LOGO_MAKER;
    logo.Update();
    nextState = TITLE_BOOT;
  }
}

// Step 0 slides the panel out and fades the music and sizzle. Step 1 starts a 400 ms fade to
// white. Every later step waits for that fade to end, then changes to the normal game module.
void CMod_Title::StepStartPlay(uint32_t k) {
  if (k == 0) {
    SlideCreditPanel(kCreditPanelOut, true);
    FadeOutBgm(500);
    MoveSizzle(0.0f, 500);
    Wait(200);
  } else if (k == 1) {
    FadeScreenTo(kWhite, 400);
  } else if (!IsScreenFading()) {
    SetAttractDemo(false);
    ChangeModule(this, MOD_GAME_NORMAL);
  }
}

// ---- visuals ----

void CMod_Title::SetTableHidden() {
  for (CDS_AnimeSpr& s : table.sprites) s.visible = 0;
}

// Reads the current state, so it must be called from a step of the state being set up. The attract
// start and after-play cases also set the wait.
void CMod_Title::ShowStateVisuals() {
  switch (state) {
    case TITLE_RESET:
    case TITLE_BOOT:
      latestPlay.Hold();
      SetTableHidden();
      coinSpr.visible = 0;
      touchPrompt.visible = 0;
      SetNumbersShown(false);
      SetTray(kTrayFull, 1);
      qrOffer.HideCountdown();
      SlideCreditPanel(kCreditPanelAuto, true);
      break;
    case TITLE_ATTRACT_START:
      qrOffer.Hide();
      Hide(table.At(TITLE_ROW_USED_UP));
      // The logo grows in at 1000 ms for 400 ms, and the corner at 2500 ms for 500 ms.
      if (CDS_AnimeSpr* s = table.At(TITLE_ROW_LOGO)) TitleMotion(*s, 1000, 400, 0, 0, 0.0f, kClearWhite, false);
      if (CDS_AnimeSpr* s = table.At(TITLE_ROW_CORNER)) TitleMotion(*s, 2500, 500, 0, 0, 1.0f, kClearWhite, false);
      latestPlay.DropAfter(2800);
      SlideCreditPanel(kCreditPanelIn, true);
      Wait(3800);
      break;
    case TITLE_ATTRACT:
      Hide(table.At(TITLE_ROW_USED_UP));
      for (int row : {TITLE_ROW_LOGO, TITLE_ROW_CORNER})
        if (CDS_AnimeSpr* s = table.At(row)) s->visible = 1;
      coinSpr.visible = 1;
      latestPlay.StartCycle();
      break;
    case TITLE_AFTER_PLAY:
      qrOffer.Hide();
      SlideCreditPanel(kCreditPanelOut, true);
      for (int row : {TITLE_ROW_LOGO, TITLE_ROW_CORNER, TITLE_ROW_USED_UP}) Hide(table.At(row));
      latestPlay.PutInPlace();
      Wait(0);
      break;
    case TITLE_PLAY_BOUGHT:
    case TITLE_DEMO:
      SetTableHidden();
      // Both states clear the title and show the numbers, but only a bought play shows the touch
      // prompt.
      touchPrompt.visible = state == TITLE_PLAY_BOUGHT ? 1 : 0;
      coinSpr.visible = 0;
      SetNumbersShown(true);
      // The tray starts empty so the griddle's served balls fill it.
      SetTray(0, 0);
      latestPlay.Restart();
      break;
    default:
      break;
  }
}

// ---- the demonstration griddle and the trays ----

void CMod_Title::SetTray(uint32_t balls, int32_t burst) {
  // Sets the receiving tray's count directly. The burst value is passed through as given.
  trays.Receiving().count = balls;
  trays.Receiving().ShowBurst(burst, 0);
}

void CMod_Title::MoveSizzle(float target, uint32_t msPerUnit) { griddle.sizzleLevel.MoveTo(target, msPerUnit); }
