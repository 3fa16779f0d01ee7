#include "game/bonus/game_bonus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/screen.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/geometry/projection.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/sound/voice_situations.h"
#include "engine/sprite/sprite_table.h"
#include "engine/texture/texture_loader.h"
#include "game/effect/confetti.h"
#include "game/effect/effect_pool.h"
#include "game/screen/full_screen_background.h"
#include "game/screen/large_teppan_camera.h"
#include "game/screen/play_time_display.h"
#include "game/grading/grading.h"
#include "platform/gfx/d3d_types.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/coins.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kArrowSweep = 1874.0f;
constexpr float kFinishSweep = 1897.0f;
constexpr float kMascotSlide = 300.0f;
constexpr uint32_t kMascotExcitedMs = 2000;
constexpr int32_t kDebugCountShort = 10, kDebugCountLong = 30, kDebugRevealCount = 33;

const DSSpriteDef kTitleRows[] = {
    ImageRow(142, 160, ".\\data\\imgR\\KV2PT0000.png"),
    ImageRow(274, 200, ".\\data\\imgR\\KV2PT0002_000.png"),
    ImageRow(142, 160, ".\\data\\imgR\\KV2PT0001.png"),
    kSpriteDefEndRow,
};
const DSSpriteDef kPlayRows[] = {
    ImageRow(kScreenWidth, 285, ".\\data\\imgR\\KV2PT0100.png"),
    ImageRow(kScreenWidth, 285, ".\\data\\img\\KTP013.png"),
    ImageRow(206, 320, ".\\data\\img\\KTP011.png", 631, 147),
    ImageRow(384, 308, ".\\data\\imgR\\KTP018_000.png"),
    ImageRow(384, 308, ".\\data\\imgR\\KTP018_001.png"),
    ImageRow(384, 308, ".\\data\\imgR\\KTP018_002.png"),
    ImageRow(5, 600, nullptr, 241, 168),
    ImageRow(789, 600, nullptr, 241, 168),
    kSpriteDefEndRow,
};
const DSSpriteDef kStampRows[2] = {
    ImageRow(115, 181, ".\\data\\imgR\\KTP022_000.png"),
    ImageRow(534, 181, ".\\data\\imgR\\KTP022_001.png"),
};
const DSSpriteDef kFlyerRow = ImageRow(384, 282, nullptr);
const DSSpriteDef kMissedBanner = ImageRow(223, 328, ".\\data\\imgR\\KTP023.png");
const DSSpriteDef kReachedBanner = ImageRow(220, 28, ".\\data\\imgR\\KTP029.png");
const DSSpriteDef kReachedRows[2] = {ImageRow(626, 524, nullptr), ImageRow(350, 0, nullptr)};
const DSSpriteDef kRankStampRows[5] = {
    ImageRow(350, 0, ".\\data\\imgR\\KTP024.png"), ImageRow(350, 0, ".\\data\\imgR\\KTP025.png"),
    ImageRow(350, 0, ".\\data\\imgR\\KTP026.png"), ImageRow(350, 0, ".\\data\\imgR\\KTP027.png"),
    ImageRow(350, 0, ".\\data\\imgR\\KTP028.png"),
};

// The flyers of a missed target, each flying off its own way with its own whirr.
struct Flyer {
  float dx, dy, scale, delay, ms;
  bool mirrored;
  uint32_t soundDelay, soundHold, soundFade;
};
const Flyer kFlyers[4] = {
    {-600, -500, 0.8f, 1400, 1550, false, 1400, 1200, 600},
    {600, -500, 0.8f, 700, 1500, true, 700, 1200, 800},
    {-600, 500, 1.1f, 600, 1600, false, 600, 1200, 400},
    {600, 500, 1.1f, 1000, 1650, true, 1000, 1200, 800},
};

bool KeyPressed(uint32_t vk) { return g_Keyboard && g_Keyboard->pressed.Test(vk); }

void LoadFrames(CDS_AnimeSpr& s, const char* pattern, int n) { LoadTextureSeries(s.frames, pattern, n); }

bool Drawable(const CDS_AnimeSpr& s) { return s.visible && s.opaque; }

// A closing sprite made anew from its row, hidden until its motion starts, playing its frames.
void SetUpClosingSprite(CDS_AnimeSpr& s, const DSSpriteDef& row, const char* frames, uint32_t msPerFrame) {
  s = CDS_AnimeSpr();
  s.SetupFromDef(row);
  s.visible = 0;
  if (!frames) return;
  LoadFrames(s, frames, 4);
  s.Play(msPerFrame);
}

}  // namespace

CMod_GameBonus::CMod_GameBonus(CMyApp* app, int32_t v) : CMod_GameBase(app, v) {}

bool CMod_GameBonus::Init() {
  if (!CMod_GameBase::Init()) return false;
  playLimit = 30000;
  turnInterval = 5000;
  plat::Srand(plat::TimeGetTime());
  SetLargeTeppanCamera(*this);
  ApplyCamera();
  FadeOutSoundChannel(SND_CH_BGM, 200);

  InitPlayTimeDisplay(timeDisplay, playLimit);
  count = 0;
  counterDisplay.InitSheet(3, GetSharedTexture(SHARED_TEX_SMALL_DIGITS), 68, 0);
  counterDisplay.SetLayout(900, 100, 0, 24, 32);
  counterDisplay.SetColour(kWhite);
  counterDisplay.SetNumber(0, 0);

  SetUpFullScreenBackground(background);
  SetUpScrollingBackground(tiledBackground);
  tileAlpha = STTweenFloat{};

  titlePanel.LoadDefs(kTitleRows);
  titlePanel.ResetAll(false);
  if (CDS_AnimeSpr* figure = titlePanel.At(1)) LoadFrames(*figure, ".\\data\\imgR\\KV2PT0002_%03d.png", 2);
  playSprites.LoadDefs(kPlayRows);
  for (CDS_AnimeSpr& s : playSprites.sprites) s.visible = 0;
  for (int row : {PLAY_MASCOT_LEFT, PLAY_MASCOT_RIGHT}) {
    CDS_AnimeSpr& mascot = *playSprites.At(row);
    LoadFrames(mascot, ".\\data\\imgA\\KIC021_%03d.png", 4);
    mascot.flags = row == PLAY_MASCOT_LEFT ? kFrameKeepSize : kFrameKeepSize | kFrameMirrorX;
    mascot.stopFrame = kLoopForever;
  }

  for (size_t i = 0; i < stampHalves.size(); ++i) {
    CDS_CompSpr& half = stampHalves[i];
    half.SetupFromDef(kStampRows[i]);
    half.SetTarget(kWhite, static_cast<float>(kStampRows[i].x), static_cast<float>(kStampRows[i].y), 1.0f, 0.0f);
    half.visible = 0;
  }

  griddle.Init(this);
  griddle.ball.SetState(LT_RESET);
  nextState = BONUS_OPEN;
  g_Confetti.reset();
  ResetEffects();
  voiceGate = STRandomGate::Make(4, 1);
  SlideCreditPanel(0, true);
  return true;
}

void CMod_GameBonus::Release() {
  if (CMod_ResourceInst* r = ResourceInst()) {
    r->playResult.bonusScore = count;
    r->playResult.rank = 0;
    r->playResult.bonusGrade = 1 + griddle.ball.GetRevealGrade();
  }
  // A play left early (the TEST switch, the adjust mode) must not leave the scent running.
  CloseScentSolenoid(true);
  CMod_GameBase::Release();
}

int32_t CMod_GameBonus::TenthsLeft() {
  if (!playTimer.IsRunning()) return 0;
  const uint32_t elapsed = std::min(playTimer.GetElapsed(), playLimit);
  return static_cast<int32_t>((playLimit - elapsed + 99u) / 100u);
}

int CMod_GameBonus::Update() {
  CMod_GameBase::Update();
  if (state == BONUS_PLAY) UpdateSpinDirection();
  if (!HasDrawingDevice()) return 0;
  UpdateDebugCamera();
  const float dt = static_cast<float>(timer.lastDelta);
  griddle.Update(timer.lastDelta, static_cast<int32_t>(touchDown), touchX, touchY);
  revealModel.UpdateMove(dt);
  if (g_Confetti) UpdateConfetti(timer.lastDelta, g_Confetti.get());
  playSprites.Update(dt);
  titlePanel.Update(dt);
  for (CDS_CompSpr& half : stampHalves) half.Update(dt);
  closingBanner.Update(dt);
  for (CDS_AnimeSpr& s : closingSprites) s.Update(dt);
  return 1;
}

void CMod_GameBonus::OnGameEvent(int32_t, int32_t kind, int32_t, int32_t) {
  if (state != BONUS_PLAY) return;
  CLargeTeppan& ball = griddle.ball;
  if (kind == 2) {
    RequestVoice(VOICE_BONUS_OBJECT_REVEALED);
    return;
  }
  if (kind != 0) return;
  ++count;
  counterDisplay.SetNumber(count, 0);
  if (ball.revealKind == 0 && count >= ball.target) {
    const uint8_t grade = GradeBonusTime(TenthsLeft());
    ball.revealKind = grade >= 1 && grade <= 5 ? grade : 1;
  }
  if (count == ball.target - 5) {
    RequestVoice(VOICE_BONUS_NEAR_TARGET);
  } else if ((count < ball.target - 7 || count > ball.target - 5) && voiceGate.Check()) {
    if (ball.specialReveal) {
      RequestVoice(VOICE_BONUS_SPECIAL_TURN);
    } else {
      RequestVoice(plat::Rand() % 50 == 10 ? VOICE_BONUS_TURN_RARE : VOICE_BONUS_TURN);
    }
  }
}

void CMod_GameBonus::SweepArrowBanner() {
  CDS_AnimeSpr& sweep = *playSprites.At(PLAY_SWEEP_ARROW);
  if (griddle.ball.direction == 1) {
    sweep.StartMotion(0.0f, 1300.0f, -kArrowSweep, 0.0f, 1.0f, 0.0f);
  } else {
    sweep.MoveToAndRun(1300.0f, -kArrowSweep, 0.0f, 1.0f, 0.0f);
  }
}

void CMod_GameBonus::UpdateSpinDirection() {
  if (!playTimer.IsRunning()) return;
  const uint32_t elapsed = playTimer.GetElapsed();
  // Time up is no direction change: the last one comes at 25 s.
  if (!playTimer.IsRunning() || elapsed >= playLimit) return;
  const auto period = static_cast<int32_t>(elapsed / turnInterval);
  if (period == turnPeriod) return;
  griddle.ball.FlipDirection();
  SweepArrowBanner();
  if (!turnVoiceSaid) {
    RequestVoice(VOICE_BONUS_DIRECTION);
    turnVoiceSaid = true;
  } else if (!IsVoicePlaying() || plat::Rand() % 3 == 1) {
    RequestVoice(VOICE_BONUS_DIRECTION);
  }
  turnPeriod = period;
}

void CMod_GameBonus::UpdateMascots() {
  CDS_AnimeSpr* mascots[2] = {playSprites.At(PLAY_MASCOT_LEFT), playSprites.At(PLAY_MASCOT_RIGHT)};
  if (touchPressed & 1) {
    const DSPoint p{touchXf, touchYf};
    bool touched = false;
    // Neither mascot reacts while the other one's excitement runs.
    for (size_t i = 0; i < 2 && !touched; ++i) {
      if (mascotTimers[0].IsRunning() || mascotTimers[1].IsRunning()) break;
      if (!IsPointInRect(mascots[i]->dest, p)) continue;
      mascotTimers[i].Start(kMascotExcitedMs);
      mascots[i]->Play(60);
      touched = true;
    }
    if (touched) PlayVoiceClip(CLIP_MASCOT_FIRST + plat::Rand() % kMascotClips);
  }
  for (size_t i = 0; i < 2; ++i) {
    if (!mascotTimers[i].IsRunning()) continue;
    mascotTimers[i].GetProgress();
    if (!mascotTimers[i].IsRunning()) mascots[i]->Play(300 + static_cast<uint32_t>(plat::Rand() % 50));
  }
}

void CMod_GameBonus::OnStep() {
  const uint32_t k = stepsInState;
  switch (state) {
    case BONUS_OPEN:
      timeDisplay.SetNumber(static_cast<int32_t>(playLimit / 100), timeDisplay.lastValue);
      griddle.ball.SetState(LT_RESET);
      griddle.touchOn = false;
      Wait(500);
      GoTo(BONUS_TITLE);
      break;
    case BONUS_TITLE: StepTitle(k); break;
    case BONUS_COUNT_IN: StepCountIn(k); break;
    case BONUS_START: StepStart(); break;
    case BONUS_PLAY: StepPlay(); break;
    case BONUS_TIME_UP: StepTimeUp(k); break;
    case BONUS_MISSED: StepMissed(k); break;
    case BONUS_MISSED_CLOSE:
    case BONUS_REACHED_CLOSE: StepClose(k); break;
    case BONUS_REACHED: StepReached(k); break;
    case BONUS_SPECIAL: StepSpecial(k); break;
    case BONUS_SINK: StepSink(k); break;
    case BONUS_REVEAL: StepReveal(k); break;
    default: break;
  }
}

void CMod_GameBonus::StepTitle(uint32_t k) {
  CDS_AnimeSpr& figure = *titlePanel.At(1);
  switch (k) {
    case 0:
      PlayVoiceClipDelayed(1000, RollSixInTen() ? CLIP_BONUS_TITLE_A : CLIP_BONUS_TITLE_B);
      for (CDS_AnimeSpr& s : titlePanel.sprites) s.visible = 1;
      titlePanel.StartMotion(0.0f, kWhite, 500.0f, 0.0f, 800.0f, false);
      figure.flags = kFrameKeepSize;
      figure.Play(60);
      figure.StartMotion(0.0f, 5000.0f, 0.0f, 0.0f, 1.0f, 10.0f * kPi);
      Wait(1000);
      break;
    case 1:
    case 3:
      figure.Stop();
      figure.SetFrame(0);
      figure.MoveToAndRun(2000.0f, 0.0f, 0.0f, 1.0f, k == 1 ? -3.0f * kPi : 3.0f * kPi);
      Wait(1500);
      break;
    case 2:
      figure.Idle();
      figure.t = 1.0f;
      figure.dirty = 1;
      figure.flags = kFrameKeepSize | kFrameMirrorX;
      figure.Play(60);
      Wait(800);
      break;
    case 4:
      titlePanel.StartMotion(0.0f, kWhite, 300.0f, 0.0f, 800.0f, true);
      Wait(800);
      break;
    default:
      for (CDS_AnimeSpr& s : titlePanel.sprites) s.visible = 0;
      GoTo(BONUS_COUNT_IN);
      break;
  }
}

void CMod_GameBonus::PopIn(int row, float turn) {
  CDS_AnimeSpr& s = *playSprites.At(row);
  s.visible = 0;
  s.StartMotion(0.0f, 300.0f, 0.0f, 0.0f, 0.0f, turn);
}

void CMod_GameBonus::StepCountIn(uint32_t k) {
  if (k < kCountInClips) {
    PlayVoiceClip(CLIP_COUNT_IN_FIRST + static_cast<int32_t>(k));
    if (k == 0) {
      OpenScentSolenoid(kScentDefaultMs);
      PlaySeTimed(SE_COUNT_IN, 200, 0, 0, 0);
    } else {
      playSprites.At(PLAY_THREE + static_cast<int>(k) - 1)->visible = 0;
    }
    if (k == 3) {
      PlaySeTimed(SE_START_SIGNAL, 250, 0, 0, 0);
      PopIn(PLAY_START, 3.0f * kPi);
    } else {
      PopIn(PLAY_THREE + static_cast<int>(k), 0.0f);
    }
    Wait(1000);
    return;
  }
  playSprites.At(PLAY_START)->visible = 0;
  GoTo(BONUS_START);
  for (int row : {PLAY_MASCOT_LEFT, PLAY_MASCOT_RIGHT}) {
    CDS_AnimeSpr& mascot = *playSprites.At(row);
    mascot.Play(300 + static_cast<uint32_t>(plat::Rand() % 50));
    mascot.StartMotion(0.0f, 800.0f, row == PLAY_MASCOT_LEFT ? -kMascotSlide : kMascotSlide, 0.0f, 1.0f, 0.0f);
  }
  mascotTimers = {};
}

void CMod_GameBonus::StepStart() {
  PlayBgm(LoadPakSound(MUSIC_BONUS_PLAY), 500);
  playTimer.Start(playLimit);
  if (griddle.ball.state != LT_PLAY) griddle.ball.SetState(LT_PLAY);
  SweepArrowBanner();
  turnPeriod = 0;
  turnVoiceSaid = false;
  griddle.touchOn = true;
  GoTo(BONUS_PLAY);
}

void CMod_GameBonus::StepPlay() {
  const int32_t tenths = TenthsLeft();
  timeDisplay.SetNumber(tenths, timeDisplay.lastValue);
  if (tenths == 0) GoTo(BONUS_TIME_UP);
  UpdateMascots();
  if (!IsDebugEnabled()) return;
  CLargeTeppan& ball = griddle.ball;
  if (KeyPressed('F')) {
    count = kDebugCountShort;
    GoTo(BONUS_TIME_UP);
  } else if (KeyPressed('S')) {
    count = kDebugCountLong;
    GoTo(BONUS_TIME_UP);
  } else if (KeyPressed('O') && !ball.revealed) {
    ball.revealKind = 5;
    count = kDebugRevealCount;
    ball.turns = kDebugRevealCount;
  }
}

void CMod_GameBonus::EndPlayFlags() {
  turnPeriod = 0;
  turnVoiceSaid = false;
  griddle.touchOn = false;
}

void CMod_GameBonus::HideDisplays() {
  timeDisplay.dirty = 0;
  counterDisplay.dirty = 0;
}

void CMod_GameBonus::StepTimeUp(uint32_t k) {
  if (k == 0) {
    CloseScentSolenoid(true);
    StopVoice();
    FadeOutBgm(500);
    PlaySe(SE_BONUS_TIME_UP);
    EndPlayFlags();
    if (griddle.ball.state != LT_OVER) griddle.ball.SetState(LT_OVER);
    PlayVoiceClip(RollSixInTen() ? CLIP_BONUS_TIME_UP_A : CLIP_BONUS_TIME_UP_B);
    playSprites.At(PLAY_SWEEP_FINISH)->MoveToAndRun(2000.0f, -kFinishSweep, 0.0f, 1.0f, 0.0f);
    playSprites.At(PLAY_MASCOT_LEFT)->MoveToAndRun(800.0f, -kMascotSlide, 0.0f, 1.0f, 0.0f);
    playSprites.At(PLAY_MASCOT_RIGHT)->MoveToAndRun(800.0f, kMascotSlide, 0.0f, 1.0f, 0.0f);
    Wait(1000);
  } else if (k == 1) {
    if (ResourceInst()) ResourceInst()->playResult.bonusScore = count;
    Wait(2000);
  } else {
    GoTo(count >= griddle.ball.target ? BONUS_REACHED : BONUS_MISSED);
  }
}

void CMod_GameBonus::SetUpFlyers() {
  // The flyers take the depth of a point just over the ball, so that the depth test puts them
  // in front of it or behind it.
  const float lift = griddle.ball.appearance == LOOK_PLAIN ? 0.15f : 0.7f;
  const float point[3] = {0.0f, lift, 0.0f};
  DSScreenPoint screen;
  float unitX = 0, unitY = 0;
  const float depth = ProjectToScreen(point, screen, unitX, unitY) ? screen.depth : 0.0f;
  for (size_t i = 0; i < closingSprites.size(); ++i) {
    const Flyer& f = kFlyers[i];
    CDS_AnimeSpr& s = closingSprites[i];
    SetUpClosingSprite(s, kFlyerRow, ".\\data\\imgA\\KIC100_%03d.png", 80);
    s.flags = f.mirrored ? kFrameMirrorX : 0;
    s.SetZ(depth);
    s.MoveToAndRunMode(f.delay, f.ms, f.dx, f.dy, f.scale, 0.0f);
    PlaySeTimed(SE_FLYER, f.soundDelay, f.soundHold, f.soundFade, 1);
  }
  SetUpClosingSprite(closingBanner, kMissedBanner, nullptr, 0);
  closingBanner.StartMotion(1000.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

void CMod_GameBonus::StepMissed(uint32_t k) {
  if (k == 0) {
    EndPlayFlags();
    griddle.ball.SetState(LT_OVER);
    HideDisplays();
    PlayVoiceClipDelayed(1800, CLIP_MISSED_LATER);
    PlayVoiceClip(CLIP_MISSED);
    SetUpFlyers();
    Wait(500);
  } else {
    PlayBgmOnce(LoadPakSound(MUSIC_MISSED), 100);
    GoTo(BONUS_MISSED_CLOSE);
    Wait(6000);
  }
}

void CMod_GameBonus::StepClose(uint32_t k) {
  if (k == 0) {
    FadeScreenTo(kWhite, 400);
  } else if (!IsScreenFading()) {
    NextModule(this);
  }
}

void CMod_GameBonus::StepReached(uint32_t k) {
  if (k == 0) {
    for (size_t i = 0; i < stampHalves.size(); ++i) {
      CDS_CompSpr& half = stampHalves[i];
      half.mode = 1;
      half.StartMotion(i == 0 ? 0.0f : 800.0f, 600.0f, 0.0f, 0.0f, 5.0f, 1.5f * kPi);
    }
    PlaySeTimed(SE_STAMP, 500, 0, 0, 0);
    PlaySeTimed(SE_STAMP, 1300, 0, 0, 0);
    Wait(2500);
  } else if (k == 1) {
    for (size_t i = 0; i < stampHalves.size(); ++i) {
      CDS_CompSpr& half = stampHalves[i];
      half.mode = 0;
      const float dx = i == 0 ? -400.0f : 400.0f;
      half.Idle();
      half.SetTarget(kClearWhite, half.targetX + dx, half.targetY, 2.0f * half.targetScale, half.targetAngle);
      half.StartMotion(0.0f, 400.0f, -dx, 0.0f, 0.5f, 0.0f);
      half.startColour = kWhite;
    }
    Wait(1000);
  } else {
    GoTo(griddle.ball.specialReveal ? BONUS_SPECIAL : BONUS_SINK);
  }
}

void CMod_GameBonus::StepSpecial(uint32_t k) {
  if (k == 0) {
    EndPlayFlags();
    RequestVoice(VOICE_BONUS_SPECIAL);
    griddle.ball.SetState(LT_SPECIAL);
    Wait(2500);
  } else {
    if (griddle.ball.state != LT_FADE) griddle.ball.SetState(LT_FADE);
    GoTo(BONUS_SINK);
    Wait(2000);
  }
}

void CMod_GameBonus::StepSink(uint32_t k) {
  if (k == 0) {
    PlayBgmOnce(LoadPakSound(MUSIC_PLATE_SINKS), 0);
    EndPlayFlags();
    if (griddle.ball.state != LT_HIDDEN) griddle.ball.SetState(LT_HIDDEN);
    HideDisplays();
    revealModel.SetMesh(griddle.GetRevealMesh());
    for (int i = 0; i < 3; ++i) {
      revealModel.position[i] = revealModel.rotation[i] = revealModel.startPosition[i] = 0.0f;
      revealModel.scale[i] = 1.0f;
    }
    revealModel.startValue = 1.0f;
    revealModel.dirty = MODEL_DIRTY_ALL;
    revealModel.SetRotationPath(plat::QuaternionIdentity(), griddle.ball.orientation);
    const float rise[3] = {0.0f, 0.0f, 0.8f};
    revealModel.StartKeyMove(rise, 0.7f);
    return;
  }
  const double t = static_cast<double>(k) * 0.015;
  if (t < 1.2) {
    const float s = static_cast<float>(std::min(t * t * t, 1.0));
    const float position[3] = {0.0f, -10.0f * s, -2.0f * s};
    const float rotation[3] = {1.2f * s, 0.8f * s, 0.0f};
    griddle.PlaceModel(position, rotation, LerpColor(s, kWhite, 0x00808080u));
  } else if (revealModel.anime.lastTime == 0) {
    GoTo(BONUS_REVEAL);
    Wait(1000);
  }
}

void CMod_GameBonus::StepReveal(uint32_t k) {
  if (k == 0) {
    revealModel.anime.Play(2.0f, 0.0f, 0.95f);
    revealModel.anime.StartClock();
    PlaySe(SE_REVEAL_FANFARE);
    for (int i = 0; i < 12; ++i) {
      const float x = 512.0f + static_cast<float>(plat::Rand() % 200) - 100.0f;
      const float y = 130.0f + static_cast<float>(plat::Rand() % 100);
      const float size = static_cast<float>(5 + plat::Rand() % 10) * 0.1f;
      const auto life = static_cast<uint32_t>(900 + plat::Rand() % 300);
      SpawnEffectEx(x, y, 0x20FFFFFFu, life, 4.0f, size, 0.5f);
    }
    StartConfetti();
    SetUpClosingSprite(closingBanner, kReachedBanner, nullptr, 0);
    closingBanner.StartMotion(2000.0f, 600.0f, 100.0f, 0.0f, 3.0f, 0.0f);
    closingBanner.startColour = kClearWhite;

    CDS_AnimeSpr& figure = closingSprites[0];
    SetUpClosingSprite(figure, kReachedRows[0], ".\\data\\imgA\\KIC040_%03d.png", 180);
    figure.StartMotion(1500.0f, 500.0f, 400.0f, 0.0f, 1.0f, 0.0f);

    // The stamping figure plays its four frames and shrinks away as the rank stamp lands.
    CDS_AnimeSpr& stamper = closingSprites[1];
    SetUpClosingSprite(stamper, kReachedRows[1], ".\\data\\imgA\\KIC039_%03d.png", 80);
    stamper.visible = 1;
    stamper.stopFrame = 3;
    stamper.MoveToAndRunMode(320.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    int32_t rank = 0;
    if (CMod_ResourceInst* r = ResourceInst()) {
      r->playResult.bonusScore = count;
      rank = GradeAfterBonus(r->record, r->playResult);
    }
    CDS_AnimeSpr& stamp = closingSprites[2];
    SetUpClosingSprite(stamp, kRankStampRows[std::clamp(rank - 4, 0, 4)], nullptr, 0);
    stamp.StartMotion(320.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    closingSprites[3] = CDS_AnimeSpr();
    Wait(500);
  } else {
    tileAlpha.MoveTo(1.0f, 800);
    PlayBgmOnce(LoadPakSound(MUSIC_REVEAL), 0);
    PlayVoiceClipDelayed(1000, CLIP_REVEAL_FIRST);
    PlayVoiceClipDelayed(3000, CLIP_REVEAL_SECOND);
    GoTo(BONUS_REACHED_CLOSE);
    Wait(6000);
  }
}

void CMod_GameBonus::Draw(CD3D*) {
  if (!HasDrawingDevice()) return;
  DSRenderState rs;
  if (!BeginLitDraw(rs)) return;

  rs.Set2D();
  background.Draw();
  const auto alpha = static_cast<int32_t>(std::trunc(tileAlpha.GetValue() * 255.0f));
  if (alpha > 0) {
    tiledBackground.SetColour(AlphaWhite(static_cast<uint32_t>(std::min(alpha, 255))));
    tiledBackground.Draw(rs);
  }

  griddle.Draw(rs);
  revealModel.Draw();

  rs.Set2D();
  griddle.ball.PlaceArrow(true);
  griddle.ball.arrow.Draw();
  playSprites.Draw();
  titlePanel.Draw();
  for (const CDS_CompSpr& half : stampHalves) {
    if (Drawable(half)) half.CDS_Sprite::Draw();
  }
  if (IsDebugEnabled() && counterDisplay.dirty) DrawSprites(counterDisplay.cells);
  if (timeDisplay.dirty) DrawSprites(timeDisplay.cells);

  rs.device->SetRenderState(plat::D3DRS_ZENABLE, plat::D3DZB_TRUE);
  rs.device->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
  rs.device->SetRenderState(plat::D3DRS_ZFUNC, plat::D3DCMP_LESSEQUAL);
  for (const CDS_AnimeSpr& s : closingSprites) {
    if (Drawable(s)) s.CDS_Sprite::Draw();
  }
  rs.device->SetRenderState(plat::D3DRS_ZFUNC, plat::D3DCMP_ALWAYS);

  if (g_Confetti) DrawConfetti(rs.device, g_Confetti.get());
  DrawEffects(rs.device);
  if (Drawable(closingBanner)) closingBanner.CDS_Sprite::Draw();
  DrawDebugOverlay("## ( Bonus Game )");
}
