/*
 * Runs the timed normal game. After a short wait every hole is poured one by one and Ready and Go
 * are shown; then, for the play time, a spawner starts random idle balls cooking while the player
 * turns and serves them on the griddle and trays. OnStep drives the states START, POUR, READY_GO,
 * BEGIN, PLAY, FINISH and LEAVE, and Update feeds frame time to the spawner, griddle, trays and
 * sprites. ComputePace turns the time left, the served and burnt counts and the level into the
 * griddle heat and the spawner's wait factor. Game events raise the score, bring in the banner at
 * each milestone and, while the guide is on, request voice lines.
 */
#include "game/normal/game_normal.h"

#include <algorithm>
#include <cmath>

#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/module/frame_timer.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_channel.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/sound/voice_situations.h"
#include "engine/texture/texture_loader.h"
#include "game/effect/effect_pool.h"
#include "game/griddle/griddle_camera.h"
#include "game/screen/full_screen_background.h"
#include "game/screen/look_down_camera.h"
#include "game/screen/play_time_display.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "system/record/play_result.h"
#include "system/resident/credit_panel.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/coins.h"

// Indexed by i - 1, where ComputePace takes i from the share of play time left: row 60 at the
// start, row 1 near the end. Each row gives the griddle heat and the spawn wait factor.
const STPaceRow g_PaceTable[kPaceRows] = {
    {0.2f, 0.3f},  {0.0f, 0.7f},  {0.1f, 0.4f},  {0.0f, 0.6f},  {0.1f, 1.0f},   // 1-5
    {0.0f, 0.5f},  {0.3f, 0.4f},  {0.0f, 0.8f},  {0.0f, 0.5f},  {0.0f, 0.9f},   // 6-10
    {0.1f, 0.4f},  {0.1f, 1.0f},  {0.1f, 0.6f},  {0.1f, 0.4f},  {0.1f, 0.8f},   // 11-15
    {0.1f, 1.2f},  {0.1f, 0.35f}, {0.1f, 1.6f},  {0.1f, 0.4f},  {0.1f, 2.0f},   // 16-20
    {0.1f, 0.2f},  {0.1f, 1.0f},  {0.1f, 0.35f}, {0.1f, 1.5f},  {0.2f, 0.5f},   // 21-25
    {0.2f, 0.25f}, {0.2f, 0.7f},  {0.2f, 0.8f},  {0.3f, 1.4f},  {0.3f, 0.6f},   // 26-30
    {0.3f, 1.0f},  {0.3f, 0.6f},  {0.4f, 0.7f},  {0.4f, 0.8f},  {0.4f, 1.2f},   // 31-35
    {0.4f, 0.8f},  {0.5f, 1.4f},  {0.5f, 0.4f},  {0.5f, 1.9f},  {0.5f, 2.0f},   // 36-40
    {1.0f, 0.5f},  {1.0f, 0.6f},  {1.1f, 0.7f},  {1.1f, 0.9f},  {1.1f, 1.1f},   // 41-45
    {1.2f, 1.2f},  {1.2f, 1.3f},  {1.2f, 1.4f},  {1.3f, 1.5f},  {1.3f, 1.6f},   // 46-50
    {1.3f, 1.7f},  {1.4f, 1.8f},  {1.4f, 1.9f},  {1.4f, 2.0f},  {1.6f, 2.1f},   // 51-55
    {1.6f, 2.2f},  {1.6f, 2.4f},  {1.7f, 2.6f},  {1.7f, 2.8f},  {1.7f, 3.0f},   // 56-60
};
const STPaceRow g_PaceDefault = {0.1f, 0.2f};
// Waits in spawner steps for levels 0 to 2: after starting a ball, after hitting a busy hole, and
// after hitting a ball that is new, turning or gone.
const uint32_t g_SpawnWaitStart[kLevels] = {48, 42, 36};
const uint32_t g_SpawnWaitBusy[kLevels] = {24, 18, 12};
const uint32_t g_SpawnWaitSoon[kLevels] = {2, 2, 2};

namespace {
// Used when no resident instance gives a record: 90 s of play at level 1.
constexpr uint32_t kPlayMsAlone = 90000;
constexpr uint32_t kLevelAlone = 1;
constexpr uint32_t kTenthMs = 100;
constexpr int32_t kMilestoneStep = 40;
constexpr uint32_t kBannerSteps = 300;
constexpr uint32_t kWobbleSteps = 90;
constexpr uint32_t kFirstBurstSteps = 120;
constexpr float kZoomFrom = 8.0f;
constexpr uint32_t kKeyF = 'F';
constexpr uint32_t kKeyS = 'S';
constexpr int32_t kScoreKeyF = 9;
constexpr int32_t kScoreKeyS = 10;
// The banner's first touches get one of the mascot's first calls, later ones one of the rest.
constexpr int kBannerClips = kMascotClips / 2;

#define SPRITE_ROW(x, y, w, h, image, shown) \
  {0, shown, x, y, w, h, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, image, 0}

const DSSpriteDef kSpriteDefs[] = {
    SPRITE_ROW(1024, -16, kSizeOfImage, kSizeOfImage, ".\\data\\imgA\\KIC022_000.png", 0),
    SPRITE_ROW(10, -4, 227, 158, ".\\data\\imgA\\KIC021_000.png", 0),
    SPRITE_ROW(150, 10, 166, 170, ".\\data\\imgA\\KIC023_000.png", 1),
    SPRITE_ROW(103, 260, kSizeOfImage, kSizeOfImage, ".\\data\\img\\KTP013.png", 0),
    SPRITE_ROW(359, 316, kSizeOfImage, kSizeOfImage, ".\\data\\img\\KTP010.png", 0),
    SPRITE_ROW(291, 310, kSizeOfImage, kSizeOfImage, ".\\data\\img\\KTP011.png", 0),
    kSpriteDefEndRow,
};

const DSSpriteDef kPanelDefs[] = {
    SPRITE_ROW(0, 768, kSizeOfImage, kSizeOfImage, "data\\imgR\\KV2PT0200.png", 0),
    SPRITE_ROW(0, 768, kSizeOfImage, kSizeOfImage, "data\\imgR\\KV2PT0201.png", 0),
    SPRITE_ROW(0, 768, kSizeOfImage, kSizeOfImage, "data\\imgR\\KV2PT0202.png", 0),
    kSpriteDefEndRow,
};

const DSSpriteDef kScoreLabel[] = {
    {0, 1, 4, -50, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\img\\KTP002_000.png", 0},
    kSpriteDefEndRow,
};

// Scales a wait by the pace factor, truncated and never below 1: a wait of 48 at 0.3 gives 14, and
// 2 at 0.2 gives 1.
uint32_t Countdown(uint32_t wait, float f) {
  return std::max<uint32_t>(1, static_cast<uint32_t>(std::trunc(static_cast<float>(wait) * f)));
}

bool KeyPressed(uint32_t vk) { return g_Keyboard && g_Keyboard->pressed.Test(vk); }

void DrawCells(const CStrDisp& d) {
  for (const CDS_Sprite& c : d.cells)
    if (c.visible && c.texture) c.Draw();
}
}  // namespace

CMod_GameNormal::CMod_GameNormal(CMyApp* app, int32_t v) : CMod_GameBase(app, v) {}

bool CMod_GameNormal::Init() {
  if (!CMod_GameBase::Init()) return false;
  // Seeds the random spawner, the bursts and the voice picks from the clock.
  plat::Srand(plat::TimeGetTime());
  hurryDone = halfTimeDone = 0;
  if (ResourceInst()) {
    // Both settings through the one clamp, so a damaged record reads inside the tables.
    playTimeMs = static_cast<uint32_t>(PlaySecondsFor(ResourceInst()->record)) * 1000;
    level = static_cast<uint32_t>(ClampDifficulty(ResourceInst()->record.difficulty));
  } else {
    playTimeMs = kPlayMsAlone;
    level = kLevelAlone;
  }
  // remaining is counted in tenths of a second: 90 000 ms gives 900.
  remaining = playTimeMs / kTenthMs;
  milestoneStep = kMilestoneStep;

  SetGriddleCamera(*this, kLookDownPitch);
  ApplyCamera();

  if (g_SoundManager) {
    // Any channel that holds music gets a 1500 ms fade.
    if (DSSoundChannel* music = g_SoundManager->GetChannel(SND_CH_BGM); music && music->HasSound())
      music->Fade(1.0f, 0.0f, 1500);
  }
  InitTimeDisplay();
  score = burnt = 0;
  InitScoreDisplay();
  traysFilled = trayTouches = bannerTouchesInPlay = 0;
  SetUpFullScreenBackground(background);
  InitSprites();
  milestoneStartDone = false;
  lastRushStart = 0;
  griddle.Init(this);
  griddle.cueFlag = 0;
  trays.Init(this);
  ShowBanner(false);
  if (ResourceInst() && ResourceInst()->creditPanel.visible) SlideCreditPanel(kCreditPanelOut, true);
  ResetEffects();
  nextState = GN_START;
  return true;
}

void CMod_GameNormal::InitTimeDisplay() {
  InitPlayTimeDisplay(timeDisplay, playTimeMs);
  // The fill keeps a 0 before the dot under one second.
  timeDisplay.lastValue = 1;
  timeDisplay.SetNumber(static_cast<int32_t>(playTimeMs / kTenthMs), timeDisplay.lastValue);
}

void CMod_GameNormal::InitScoreDisplay() {
  scoreDisplay.InitSheet(3, GetSharedTexture(SHARED_TEX_SMALL_DIGITS), 68, 0);
  scoreDisplay.SetLayout(781, 193, 0, 60, 0);
  scoreDisplay.SetColour(kWhite);
  scoreDisplay.AddDefs(kScoreLabel);
  scoreDisplay.SetNumber(0, 0);
}

void CMod_GameNormal::InitSprites() {
  sprites.LoadDefs(kSpriteDefs);
  // All overlays start hidden; only their own steps show them.
  for (int e : {GN_SPR_HURRY, GN_SPR_BANNER, GN_SPR_FINISH, GN_SPR_READY, GN_SPR_GO})
    if (CDS_AnimeSpr* s = sprites.At(e)) s->visible = 0;
  if (CDS_AnimeSpr* hurry = sprites.At(GN_SPR_HURRY)) {
    LoadTextureSeries(hurry->frames, ".\\data\\imgA\\KIC022_%03d.png", 4);
    hurry->PutFrame(4, 2);
    hurry->PutFrame(5, 1);
    hurry->Play(60);
  }
  if (CDS_AnimeSpr* banner = sprites.At(GN_SPR_BANNER)) {
    LoadTextureSeries(banner->frames, ".\\data\\imgA\\KIC021_%03d.png", 4);
    banner->flags = kFrameKeepSize;
  }
  if (CDS_AnimeSpr* hint = sprites.At(GN_SPR_BANNER_HINT)) {
    LoadTextureSeries(hint->frames, ".\\data\\imgA\\KIC023_%03d.png", 2);
    hint->flags = kFrameKeepSize;
  }
  panels.LoadDefs(kPanelDefs);
  panels.ResetAll(false);
}

void CMod_GameNormal::Release() {
  // The scent valve opened in POUR is closed again on release.
  CloseScentSolenoid(false);
  if (ResourceInst()) {
    STPlayResult& r = ResourceInst()->playResult;
    r.score = score;
    r.burnt = burnt;
    // bonusGrade and rank are reset to 0; this mode sets only score and burnt.
    r.bonusGrade = 0;
    r.rank = 0;
  }
  CMod_GameBase::Release();
}

void CMod_GameNormal::OnStep() {
  switch (state) {
    case GN_START: StepStart(); break;
    case GN_POUR: StepPour(); break;
    case GN_READY_GO: StepReadyGo(); break;
    case GN_BEGIN: StepBegin(); break;
    case GN_PLAY: StepPlay(); break;
    case GN_FINISH: StepFinish(); break;
    case GN_LEAVE: StepLeave(); break;
    default: break;
  }
}

void CMod_GameNormal::StepStart() {
  if (FirstStep()) {
    // The first step only sets a 500 ms wait; the next step moves to POUR.
    timer.wait = 500;
    return;
  }
  nextState = GN_POUR;
}

void CMod_GameNormal::StepPour() {
  if (FirstStep()) {
    OpenScentSolenoid(0);
    timeDisplay.SetNumber(static_cast<int32_t>(playTimeMs / kTenthMs), timeDisplay.lastValue);
    griddle.active = 0;
    // Every hole is emptied before pouring, and the griddle stays inactive until BEGIN.
    for (CTeppanBall& b : griddle.balls) b.SetState(BALL_EMPTY);
    panels.ResetAll(false);
  }
  // Each step pours the hole numbered by stepsInState, 120 ms apart; after the last hole, a 2000
  // ms pause leads to READY_GO.
  if (stepsInState < kHoleCount) {
    griddle.balls[stepsInState].SetState(BALL_NEW);
    timer.wait = 120;
    return;
  }
  timer.wait = 2000;
  nextState = GN_READY_GO;
}

void CMod_GameNormal::ZoomIn(int element) {
  CDS_AnimeSpr* s = sprites.At(element);
  if (!s) return;
  s->visible = 1;
  s->MoveTo(400.0f, 0.0f, 0.0f, kZoomFrom, 0.0f);
}

void CMod_GameNormal::StepReadyGo() {
  switch (stepsInState) {
    case 0:
      // Step 0 starts the griddle and raises the sizzle to the effect volume over 300 ms as Ready
      // shows; step 1 swaps to Go with the start signal; the next step starts the play music.
      griddle.Start();
      griddle.sizzleLevel.MoveTo(GetSeGain(), 300);
      ZoomIn(GN_SPR_READY);
      PlayVoiceClip(CLIP_READY);
      timer.wait = 1500;
      break;
    case 1:
      if (CDS_AnimeSpr* s = sprites.At(GN_SPR_READY)) s->visible = 0;
      ZoomIn(GN_SPR_GO);
      PlayVoiceClip(CLIP_GO);
      PlaySeTimed(SE_START_SIGNAL, 250, 0, 0, 0);
      timer.wait = 1500;
      break;
    default: {
      if (CDS_AnimeSpr* s = sprites.At(GN_SPR_GO)) s->visible = 0;
      const DSSoundHandle music = LoadPakSound(MUSIC_PLAY);
      PlayBgm(music, 500);
      nextState = GN_BEGIN;
      break;
    }
  }
}

void CMod_GameNormal::StepBegin() {
  playTimer.Start(playTimeMs);
  // Balls go idle at once so the spawner can pick them; ResetSpawner waits half the start wait
  // before the first one.
  for (CTeppanBall& b : griddle.balls) b.SetState(BALL_IDLE);
  griddle.active = 1;
  ResetSpawner();
  burstCountdown = kFirstBurstSteps;
  remaining = playTimeMs / kTenthMs;
  nextState = GN_PLAY;
}

void CMod_GameNormal::StepPlay() {
  // A random steam burst comes every 40 to 159 steps, the first after 120.
  if (burstCountdown == 0) {
    burstCountdown = static_cast<uint32_t>(plat::Rand() % 120 + 40);
    const float growth = 2.0f + 0.2f * static_cast<float>(plat::Rand() % 10);
    const auto life = static_cast<uint32_t>(plat::Rand() % 1200 + 800);
    const auto y = static_cast<float>(plat::Rand() % 500 + 200);
    const auto x = static_cast<float>(plat::Rand() % 600 + 100);
    SpawnEffect(x, y, 0x10FFFFFFu, life, 0.2f, 0.8f, growth);
  } else {
    burstCountdown -= 1;
  }
  remaining = 0;
  if (playTimer.IsRunning()) {
    const uint32_t elapsed = playTimer.GetElapsed();
    // Rounded up to the next tenth, so 0.0 shows only when time is out: 50 ms left gives (50 + 99)
    // / 100 = 1. The running check is repeated after reading the elapsed time; if the timer has
    // stopped, remaining stays 0 and play finishes this step.
    if (playTimer.IsRunning()) remaining = (playTimeMs - elapsed + 99) / kTenthMs;
  }
  timeDisplay.SetNumber(static_cast<int32_t>(remaining), timeDisplay.lastValue);
  // The half-time voice fires once, at 450 tenths for a 90 s game.
  if (!halfTimeDone && remaining <= (playTimeMs / 2) / kTenthMs) {
    halfTimeDone = 1;
    RequestVoice(VOICE_HALF_TIME);
  }
  CDS_AnimeSpr* hurry = sprites.At(GN_SPR_HURRY);
  // The hurry music, voice and sprite come once, below 10 s; the sprite hides after its move ends.
  if (!hurryDone && remaining < 100) {
    hurryDone = 1;
    const DSSoundHandle music = LoadPakSound(MUSIC_HURRY);
    PlayBgm(music, 200);
    RequestVoice(VOICE_HURRY);
    if (hurry) {
      hurry->visible = 1;
      hurry->MoveToAndRun(2500.0f, -2000.0f, 0.0f, 1.0f, 0.0f);
    }
  } else if (hurryDone && hurry && hurry->visible && !hurry->IsActive()) {
    hurry->visible = 0;
  }
  if (remaining == 0) nextState = GN_FINISH;
  if (IsDebugEnabled()) {
    // Debug keys end the play at once with a fixed score.
    if (KeyPressed(kKeyF)) {
      score = kScoreKeyF;
      nextState = GN_FINISH;
    } else if (KeyPressed(kKeyS)) {
      score = kScoreKeyS;
      nextState = GN_FINISH;
    }
  }
}

void CMod_GameNormal::StepFinish() {
  // Every later step waits 4000 ms before LEAVE while the finish sprite shows.
  if (!FirstStep()) {
    timer.wait = 4000;
    nextState = GN_LEAVE;
    return;
  }
  CloseScentSolenoid(true);
  StopVoice();
  // A banner still showing gets a countdown of 1, so UpdateBanner sends it off at its next step.
  if (bannerCountdown > 0) bannerCountdown = 1;
  panels.ResetAll(false);
  FadeOutBgm(500);
  PlaySe(SE_WHISTLE);
  ResetSpawner();
  griddle.sizzleLevel.MoveTo(0.0f, 1500);
  griddle.active = 0;
  for (CTeppanBall& b : griddle.balls) b.SetState(BALL_FROZEN);
  // The finish clip plays 500 ms later: CLIP_FINISH_A when RollSixInTen is true, CLIP_FINISH_B
  // otherwise.
  PlayVoiceClipDelayed(500, RollSixInTen() ? CLIP_FINISH_A : CLIP_FINISH_B);
  ZoomIn(GN_SPR_FINISH);
}

void CMod_GameNormal::StepLeave() {
  if (FirstStep()) {
    // Without a resident instance no fade is started, so the next step moves on unless a fade is
    // already running.
    if (ResourceInst()) FadeScreenTo(kWhite, 400);
    return;
  }
  if (!IsScreenFading()) NextModule(this);
}

int CMod_GameNormal::Update() {
  CMod_GameBase::Update();
  const float frameMs = static_cast<float>(timer.lastDelta);
  // The spawner and guide touches run only in PLAY, and before the device check, so spawning goes
  // on without a drawing device.
  if (state == GN_PLAY) {
    UpdateSpawner(frameMs);
    if (touchPressed & kTouchButton) HandleGuideTouch(DSPoint{touchXf, touchYf});
  }
  if (!HasDrawingDevice()) return 0;
  if (IsDebugEnabled() && UpdateDebugCamera()) griddle.redraw = 1;
  griddle.Update(frameMs, touchDown, (touchPressed & kTouchButton) != 0, touchXf, touchYf);
  trays.Update(frameMs);
  sprites.Update(frameMs);
  panels.Update(frameMs);
  // Panels hide themselves once their move has ended.
  for (CDS_AnimeSpr& p : panels.sprites)
    if (p.visible && !p.IsActive()) p.visible = 0;
  UpdateBanner(frameMs);
  return 1;
}

void CMod_GameNormal::UpdatePace() {
  float heat = 1.0f, f = 1.0f;
  // Negative results are clamped to 0 before use.
  ComputePace(level, remaining, playTimeMs / kTenthMs, score, burnt, heat, f);
  griddle.heat = std::max(heat, 0.0f);
  spawnFactor = std::max(f, 0.0f);
}

void CMod_GameNormal::ComputePace(uint32_t lvl, uint32_t rem, uint32_t total, int32_t served, int32_t burntBalls,
                                  float& heat, float& f) {
  const float ratio = total == 0 ? 0.0f : static_cast<float>(rem) / static_cast<float>(total);
  // i counts sixtieths of the time left, capped at 60: a ratio of 0.5 gives trunc(30.45) = 30 and
  // row g_PaceTable[29], {0.3, 0.6}; a ratio under 1/60.9 uses g_PaceDefault.
  const int i = std::min(60, static_cast<int>(std::trunc(60.900001525878906 * ratio)));
  const STPaceRow row = i >= 1 ? g_PaceTable[i - 1] : g_PaceDefault;
  heat = row.heat;
  f = row.factor;
  // The rush pulse: the last three tenths before each five-second mark in the second part.
  if (i <= 40 && rem + 3 < total && rem % 50 >= 47) {
    if (f > 0.2f) f *= 0.25f;
    if (f > 0.4f) f *= 0.25f;
    heat *= 1.15f;
  }
  // In the second half, each time the served count reaches a multiple of 40, every idle ball
  // turned at least once starts cooking and the rush panel slides across, once until the count
  // moves on.
  if (ratio < 0.5f) {
    const int32_t m = served % kMilestoneStep;
    if (m == 0) {
      if (!milestoneStartDone) {
        milestoneStartDone = true;
        for (uint32_t h = 0; h < kHoleCount; ++h) {
          const CTeppanBall& b = griddle.balls[h];
          if (b.state == BALL_IDLE && b.turnCount >= 1) StartCookingAt(h);
        }
        ShowRushBanner();
      }
    } else {
      milestoneStartDone = false;
      // Two or one serves short of a milestone, one idle unturned ball starts cooking at most
      // every 10 or 5 tenths; any other count resets lastRushStart, so the gap is counted from
      // there.
      if (m == 38 || m == 39) {
        const uint32_t gap = m == 38 ? 10 : 5;
        if (lastRushStart >= rem + gap) {
          lastRushStart = rem;
          for (uint32_t h = 0; h < kHoleCount; ++h) {
            const CTeppanBall& b = griddle.balls[h];
            if (b.state == BALL_IDLE && b.turnCount == 0) {
              StartCookingAt(h);
              break;
            }
          }
        }
      } else {
        lastRushStart = rem;
      }
    }
  }
  // A larger factor lengthens every spawn wait, since Countdown multiplies the wait by it.
  if (lvl == 0) {
    heat *= 1.2f;
    f *= 1.1f;
  } else if (lvl == 2) {
    heat *= 0.8f;
    f *= 0.9f;
  }
  // Each burnt ball adds heat by level (0.06, 0.02 or 0.01) and 0.03 to the wait factor: five
  // burnt balls at level 1 add 0.1 and 0.15.
  if (burntBalls > 0) {
    const float a = lvl == 0 ? 0.06f : (lvl == 1 ? 0.02f : 0.01f);
    heat += static_cast<float>(burntBalls) * a;
    f += static_cast<float>(burntBalls) * 0.03f;
  }
}

bool CMod_GameNormal::StartCookingAt(uint32_t hole) {
  if (hole >= kHoleCount) return false;
  CTeppanBall& b = griddle.balls[hole];
  // A cooking ball is set COOKING again; any other state is left alone and false is returned.
  if (b.state != BALL_IDLE && b.state != BALL_COOKING) return false;
  b.SetState(BALL_COOKING);
  return true;
}

void CMod_GameNormal::ShowRushBanner() {
  CDS_AnimeSpr* p = panels.At(kRushPanel);
  if (!p) return;
  const float w = p->dest.w, h = p->dest.h;
  p->Idle();
  p->SetTarget(kWhite, -(w + 10.0f), 304.0f - h / 2, 1.0f, 0.0f);
  p->visible = 1;
  p->MoveTo(1500.0f, w + 1044.0f, 0.0f, 1.0f, 0.0f);
}

void CMod_GameNormal::ResetSpawner() {
  UpdatePace();
  spawnAccumulator = 0;
  // The first ball comes after half the start wait: at the start the ratio is 1, so row 60 gives a
  // factor of 3.0; level 1 then gives 42 × 3.0 = 126, halved to 63 steps.
  spawnCountdown = Countdown(g_SpawnWaitStart[level], spawnFactor) / 2;
  startVoicePlayed = 0;
  guideOn = 0;
  griddle.cueFlag = 0;
  // The first three balls started are marked; the guide turns on only together with the first-ball
  // voice.
  markersLeft = 3;
  guideArmed = 1;
}

void CMod_GameNormal::UpdateSpawner(float frameMs) {
  UpdatePace();
  // Frame time is truncated to whole ms and run in fixed steps; the remainder carries over to the
  // next frame.
  spawnAccumulator += static_cast<uint32_t>(frameMs);
  while (spawnAccumulator > kStepMs) {
    spawnAccumulator -= kStepMs;
    SpawnStep();
  }
}

void CMod_GameNormal::SpawnStep() {
  if (spawnCountdown > 0) {
    spawnCountdown -= 1;
    return;
  }
  // A random hole is tried at each due step; a busy one only resets the wait, so nothing is
  // queued.
  CTeppanBall& b = griddle.balls[plat::Rand() % kHoleCount];
  switch (b.state) {
    case BALL_IDLE:
      if (markersLeft > 0) {
        markersLeft -= 1;
        b.marked = 1;
      }
      b.SetState(BALL_COOKING);
      spawnCountdown = Countdown(g_SpawnWaitStart[level], spawnFactor);
      if (!startVoicePlayed) {
        DSSoundState* sound = ResidentSound();
        // Retried at every start until the voice actually plays.
        startVoicePlayed = sound && sound->voice.Play(VOICE_FIRST_BALL, GetGroupVolume(VOL_VOICE)) ? 1 : 0;
        if (startVoicePlayed && guideArmed) {
          guideOn = 1;
          griddle.cueFlag = 1;
        }
      }
      break;
    case BALL_NEW:
    case BALL_TURNING:
    case BALL_GONE: spawnCountdown = Countdown(g_SpawnWaitSoon[level], spawnFactor); break;
    default: spawnCountdown = Countdown(g_SpawnWaitBusy[level], spawnFactor); break;
  }
  // One time in three the wait is halved or cut to a third.
  if (plat::Rand() % 3 == 1) spawnCountdown /= static_cast<uint32_t>(2 + (plat::Rand() & 1));
}

void CMod_GameNormal::OnGameEvent(int32_t, int32_t kind, int32_t value, int32_t) {
  switch (kind) {
    case GAME_EVENT_SERVED: {
      // Serves outside PLAY add no tray ball and no score.
      if (state != GN_PLAY) return;
      float p[3], size = 0;
      griddle.GetHoleInfo(static_cast<uint32_t>(value), p, &size);
      trays.AddServedBall(p, size);
      score += 1;
      scoreDisplay.SetNumber(score, 0);
      // Every 40th serve brings the banner in.
      if (score % milestoneStep == 0) ShowBanner(true);
      break;
    }
    case GAME_EVENT_BURNT:
      if (state == GN_PLAY) burnt += 1;
      break;
    case TRAY_EVENT_REPLACED:
      traysFilled += 1;
      trayTouches = 0;
      // With the guide on, each replaced tray gets a voice, with a special one for the third.
      if (guideOn) RequestVoice(traysFilled == 3 ? VOICE_THIRD_TRAY_FILLED : VOICE_TRAY_FILLED);
      break;
    case TRAY_EVENT_LEAVING_TOUCHED:
      if (!guideOn) return;
      // The first touch of the leaving tray gets one voice; the second gets another, plus a burst
      // on the other tray, if the tray can be held; later touches get none until a tray is
      // replaced.
      if (trayTouches == 0) {
        RequestVoice(VOICE_FULL_TRAY_TOUCHED);
      } else if (trayTouches == 1 && trays.CanHoldLeavingTray()) {
        RequestVoice(VOICE_FULL_TRAY_HELD);
        trays.Other().ShowBurst(2, 300);
      }
      trayTouches += 1;
      break;
    case TRAY_EVENT_RECEIVING_TOUCHED:
      if (guideOn) RequestVoice(VOICE_RECEIVING_TRAY_TOUCHED);
      break;
    default: break;
  }
}

void CMod_GameNormal::ShowBanner(bool on) {
  CDS_AnimeSpr* banner = sprites.At(GN_SPR_BANNER);
  CDS_AnimeSpr* hint = sprites.At(GN_SPR_BANNER_HINT);
  if (!on) {
    bannerCountdown = 0;
    if (banner) banner->visible = 0;
    if (hint) hint->visible = 0;
    return;
  }
  bannerAccumulator = 0.0f;
  bannerTouches = 0;
  wobbleCountdown = 0;
  // The banner stays for 300 steps, counted by UpdateBanner.
  bannerCountdown = kBannerSteps;
  if (banner) {
    banner->flags = kFrameKeepSize;
    banner->Play(120);
    banner->Idle();
    banner->SetTarget(kWhite, 10.0f, -4.0f, 1.0f, 0.0f);
    banner->visible = 1;
    banner->MoveTo(700.0f, -300.0f, 0.0f, 1.0f, 0.0f);
  }
  if (hint) {
    hint->visible = 0;
    hint->Play(90);
  }
  PlaySe(SE_DRUM_ROLL);
}

void CMod_GameNormal::UpdateBanner(float frameMs) {
  CDS_AnimeSpr* banner = sprites.At(GN_SPR_BANNER);
  CDS_AnimeSpr* hint = sprites.At(GN_SPR_BANNER_HINT);
  if (!banner || !hint) return;
  bannerAccumulator += frameMs;
  while (bannerAccumulator > kStepMsF) {
    bannerAccumulator -= kStepMsF;
    // Once the countdown is out, the loop only waits for the exit move to end, then hides the
    // banner and hint.
    if (bannerCountdown == 0) {
      if (banner->visible && !banner->IsActive()) ShowBanner(false);
      return;
    }
    if (banner->visible && !banner->IsActive()) {
      if (bannerTouches == 0 && !hint->visible) hint->visible = 1;
      // A touch sets a 90-step wobble; the frames play while it lasts and are told to stop at
      // frame 0 when it runs out.
      if (wobbleCountdown > 0) wobbleCountdown -= 1;
      if (!banner->playing && wobbleCountdown > 0) {
        banner->Play(80);
      } else if (banner->playing && wobbleCountdown == 0) {
        banner->stopFrame = 0;
        // The frames stop only on a change to frame 0: one already there stops now.
        if (banner->currentFrame == 0) banner->Stop();
      }
    }
    bannerCountdown -= 1;
    // At the last step the banner is mirrored, shifted 70 px and sent off, with a second drum
    // roll.
    if (bannerCountdown == 0) {
      hint->visible = 0;
      banner->flags = kFrameKeepSize | kFrameMirrorX;
      banner->Offset(-70.0f, 0.0f, 1.0f, 0.0f);
      banner->Apply();
      banner->Play(120);
      banner->MoveToAndRun(800.0f, -230.0f, 0.0f, 1.0f, 0.0f);
      PlaySeTimed(SE_DRUM_ROLL, 100, 2400, 0, 0);
    }
  }
}

void CMod_GameNormal::HandleGuideTouch(const DSPoint& p) {
  if (!guideOn) return;
  DSRect timeBounds;
  if (timeDisplay.GetBounds(timeBounds) && IsPointInRect(timeBounds, p)) {
    const uint32_t total = playTimeMs / kTenthMs;
    // Example for 900 tenths: 450 or more is early, 300 to 449 later, below 300 late.
    RequestVoice(remaining >= total / 2   ? VOICE_TIME_TOUCHED_EARLY
                 : remaining >= total / 3 ? VOICE_TIME_TOUCHED_LATER
                                          : VOICE_TIME_TOUCHED_LATE);
    return;
  }
  trays.HandleTouch(p);
  CDS_AnimeSpr* banner = sprites.At(GN_SPR_BANNER);
  if (bannerCountdown == 0 || !banner || banner->IsActive()) return;
  // The touch area is the banner's rest place widened by 80 px to the right.
  const DSRect area{10.0f, -4.0f, banner->dest.w + 80.0f, banner->dest.h};
  if (!IsPointInRect(area, p)) return;
  bannerTouches += 1;
  // Only the first touch of each banner turns every ball.
  if (bannerTouches == 1) {
    if (CDS_AnimeSpr* hint = sprites.At(GN_SPR_BANNER_HINT)) hint->visible = 0;
    TurnAllBalls();
  }
  bool clipDue = false;
  if (wobbleCountdown == 0) {
    bannerTouchesInPlay += 1;
    wobbleCountdown = kWobbleSteps;
    clipDue = true;
  }
  // While fewer than three wobbles have started in the play (the first two), every touch requests
  // the banner voice and a new wobble plays a first-half mascot clip; after that, only a new
  // wobble plays a clip, from the second half.
  if (bannerTouchesInPlay < 3) {
    RequestVoice(VOICE_BANNER_TOUCHED);
    if (clipDue) PlayVoiceClip(CLIP_MASCOT_FIRST + plat::Rand() % kBannerClips);
  } else if (clipDue) {
    PlayVoiceClip(CLIP_MASCOT_FIRST + kBannerClips + plat::Rand() % kBannerClips);
  }
}

void CMod_GameNormal::TurnAllBalls() {
  // Tap turns cooking balls and wobbles idle ones; four larger, longer bursts mark the moment.
  for (CTeppanBall& b : griddle.balls) b.Tap();
  for (int i = 0; i < 4; ++i) {
    const auto x = static_cast<float>(plat::Rand() % 600 + 100);
    const auto y = static_cast<float>(plat::Rand() % 500 + 200);
    const auto life = static_cast<uint32_t>(plat::Rand() % 800 + 1600);
    const float growth = 2.0f + 0.2f * static_cast<float>(plat::Rand() % 10);
    SpawnEffect(x, y, 0x20FFFFFFu, life, 0.2f, 0.8f, growth);
  }
}

void CMod_GameNormal::Draw(CD3D*) {
  if (!HasDrawingDevice()) return;
  DSRenderState rs;
  // Layers back to front: background, griddle models then their sprites, trays likewise, effects,
  // score and time, tools, overlay sprites, griddle.pick, and the panels on top.
  if (!BeginLitDraw(rs)) return;
  rs.Restore(rs);
  rs.Set2D();
  background.Draw();
  rs.Set3D();
  griddle.DrawModels(rs);
  rs.Set2D();
  griddle.DrawSprites();
  rs.Set3D();
  trays.DrawModels(rs);
  rs.Set2D();
  trays.DrawSprites();
  DrawEffects(rs.device);
  DrawCells(scoreDisplay);
  DrawCells(timeDisplay);
  griddle.DrawTools();
  sprites.Draw();
  if (griddle.pick.texture && griddle.pick.visible) griddle.pick.Draw();
  panels.Draw();
  DrawDebugOverlay("## ( Nomal Game )");
}
