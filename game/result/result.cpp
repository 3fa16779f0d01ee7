/*
 * Shows the result after the normal game or, when the variant is nonzero, after the bonus: it
 * reads the score from the resident module's play result, grades it into a rank, drops one icon
 * per point up to the row count while a count rolls, then settles the count on the score. OnStep
 * runs one Step method per state with that state's step count. A passed normal game goes on to the
 * announcement board, a griddle fade and the next module; every other result shows the rank
 * certificate and its celebration, then leads to name entry. Update advances the animations even
 * when there is no drawing device.
 */
#include "game/result/result.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/screen.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/module/control_module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/texture/texture_loader.h"
#include "game/effect/confetti.h"
#include "game/effect/effect_pool.h"
#include "game/effect/hanabi_effect.h"
#include "game/grading/grading.h"
#include "game/screen/full_screen_background.h"
#include "game/screen/large_teppan_camera.h"
#include "platform/os/random.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"

namespace {

// The rolling count's loop sound sits on its own channel so that EndCount can stop it without
// touching other sounds.
constexpr int kCountChannel = SND_CH_LOOP_FIRST;  // 11
// The least number of steps the count rolls, even when there are no icons to wait for.
constexpr int32_t kRollSteps = 50;
// How far the score panel and the certificate travel on their way in.
constexpr float kPanelDrop = 800.0f;
// The board starts this far to the side and slides back across by the same amount during the
// announcement.
constexpr float kBoardOffset = 1060.0f;
// How far each figure walks off when the announcement ends.
constexpr float kWalk = 500.0f;

#define W kSizeOfImage
const DSSpriteDef kTitleRows[] = {
    {0, 1, 313, 15, W, W, 0, 0, W, W, kWhite, ".\\data\\imgC\\Result_Title.png", 0},
    kSpriteDefEndRow,
};
// Indexed by variant: the normal panel first, the bonus panel second.
const DSSpriteDef kScorePanelRows[2][2] = {
    {{0, 1, 89, 94, W, W, 0, 0, W, W, kWhite, ".\\data\\imgC\\ResultN_Base00.png", 0},
     kSpriteDefEndRow},
    {{0, 1, 89, 94, W, W, 0, 0, W, W, kWhite, ".\\data\\imgC\\ResultB_Base00.png", 0},
     kSpriteDefEndRow},
};
const DSSpriteDef kCertificateRows[] = {
    {0, 1, 284, 56, W, W, 0, 0, W, W, kWhite, ".\\data\\imgR\\NinteiBS.png", 0},
    {1, 1, 375, 292, W, W, 0, 0, W, W, kWhite, ".\\data\\imgR\\KIC025_000.png", 0},
    kSpriteDefEndRow,
};
// Entries 1 and 2 have no picture of their own; Init gives them the shared figure frames.
const DSSpriteDef kBoardRows[] = {
    {0, 1, 142, 164, W, W, 0, 0, W, W, kWhite, ".\\data\\imgR\\KTP016_000.png", 0},
    {0, 1, -26, 596, W, W, 0, 0, W, W, kWhite, nullptr, 0},
    {1, 1, 808, 596, W, W, 0, 0, W, W, kWhite, nullptr, 0},
    kSpriteDefEndRow,
};
#undef W
constexpr int kLeftFigure = 1, kRightFigure = 2;

// The rank picture by min(rank, 8); rank 0 keeps the table's fail picture.
const char* const kRankPictures[9] = {
    ".\\data\\imgR\\KIC025_000.png", ".\\data\\imgR\\KIC026_000.png", ".\\data\\imgR\\KIC027_000.png",
    ".\\data\\imgR\\KIC028_000.png", ".\\data\\imgR\\KIC042_000.png", ".\\data\\imgR\\KIC043_000.png",
    ".\\data\\imgR\\KIC044_000.png", ".\\data\\imgR\\KIC045_000.png", ".\\data\\imgR\\KIC046_000.png",
};

// One icon list per variant, each ended by a null row.
const DSTextureListRow kIconTextures[2][2] = {
    {{".\\data\\imgC\\KIC024_000.png", 0}, {nullptr, 0}},
    {{".\\data\\imgC\\KIC041_000.png", 0}, {nullptr, 0}},
};

// The landing centre of one icon and its tilt range in hundredths of pi.
struct IconRow {
  float x, y;
  int32_t tilt;
};
// In the order the icons drop.
const IconRow kIconRows[kResultIconRows] = {
    {722, 600, 8},   {786, 600, 8},   {658, 600, 8},   {850, 600, 8},   {722, 614, 8},
    {786, 614, 8},   {658, 614, 8},   {850, 614, 8},   {754, 550, -10}, {690, 550, -10},
    {818, 550, -10}, {754, 560, -10}, {690, 560, -10}, {818, 560, -10}, {722, 500, 20},
    {786, 500, 20},  {722, 506, 20},  {786, 506, 20},  {754, 452, 5},
};

// Digit picture pattern for 0 to 9 plus the count's position, spacing and width, one layout per
// variant.
struct CountLayout {
  const char* glyphs;
  int x, y, spacing, width;
};
const CountLayout kCountLayouts[2] = {
    {".\\data\\imgC\\KTP015_%03d.png", 72, 187, -80, 236},
    {".\\data\\imgC\\KTP031_%03d.png", 103, 196, -88, 0},
};

// Moves a group by (dx, dy) into `colour` after `delay` over `ms`, from where it stands.
void SlideGroup(CDS_POSCAnime& g, float delay, float ms, float dx, float dy, uint32_t colour) {
  // The target moves by (dx, dy) while the motion starts offset by (-dx, -dy), so the group begins
  // where it stood and travels the whole distance, blending from its old target colour.
  const uint32_t from = g.targetColour;
  g.targetX += dx;
  g.targetY += dy;
  g.targetColour = colour;
  g.StartMotion(delay, from, ms, -dx, -dy, false);
}


}  // namespace

CMod_Result::CMod_Result(CMyApp* app, int32_t v) : CMod_GameBase(app, v) {}

bool CMod_Result::Init() {
  if (!CMod_GameBase::Init()) return false;
  SetLargeTeppanCamera(*this);
  ApplyCamera();
  // A nonzero variant marks the screen that follows the bonus; v then picks the second row of
  // every per-variant table.
  afterBonus = variant != 0;
  const size_t v = afterBonus ? 1 : 0;
  FadeOutSoundChannel(SND_CH_BGM, 500);

  LoadTextureList(textures, kIconTextures[v]);
  LoadSpriteDefs(titleSprites, kTitleRows);
  if (afterBonus) {
    // After the bonus: plain white under the tiled background.
    background.SetRect(0, 0, kScreenW, kScreenH, kWhite);
  } else {
    SetUpFullScreenBackground(background);
  }
  SetUpScrollingBackground(tiledBackground);
  darkening.SetFullScreen();

  CMod_ResourceInst* resident = ResourceInst();
  // Without a resident module the score is 0. The count settles on finalValue, and iconValue sets
  // how many icons drop.
  finalValue = iconValue = resident ? (afterBonus ? resident->playResult.bonusScore : resident->playResult.score) : 0;

  std::vector<DSTextureHandle> glyphs;
  const CountLayout& layout = kCountLayouts[v];
  LoadTextureSeries(glyphs, layout.glyphs, 10);
  count.InitTextures(3, glyphs, 256, 384);
  count.SetLayout(layout.x, layout.y, layout.spacing, layout.width, 0);
  count.SetColour(kWhite);
  count.SetPosition(kWhite, 0, 0);
  count.Clear();

  certificate.LoadDefs(kCertificateRows);
  certificate.SetPosition(kWhite, 0, kPanelDrop);

  rank = 0;
  pass = 0;
  if (resident) {
    // Only the normal game's grading sets pass. The rank is written back to the play result so
    // that later modules see it.
    rank = afterBonus ? GradeAfterBonus(resident->record, resident->playResult)
                      : PassNormalGame(resident->record, resident->playResult, &pass);
    resident->playResult.rank = rank;
  }
  if (rank > 0) {
    if (CDS_AnimeSpr* stamp = certificate.FindFirstId1()) {
      DSTextureHandle picture;
      // Ranks above 8 share the last picture, and the rank > 0 test keeps the index at 1 or more.
      LoadTextureFile(kRankPictures[std::min(rank, 8)], picture, 0, nullptr);
      stamp->SetTexture(picture);
      stamp->FitToTexture(3);
    }
  }

  board.LoadDefs(kBoardRows);
  board.ResetAll(false);
  board.SetPosition(kWhite, kBoardOffset, 0);
  std::vector<DSTextureHandle> figureFrames;
  LoadTextureSeries(figureFrames, ".\\data\\imgA\\KIC038_%03d.png", 4);
  // Both figures play the same frames; only the left one is mirrored.
  for (int i : {kLeftFigure, kRightFigure}) {
    CDS_AnimeSpr* figure = board.At(i);
    if (!figure) continue;
    figure->frames = figureFrames;
    if (i == kLeftFigure) figure->flags |= kFrameMirrorX;
    figure->Play(100);
  }

  fadeOutProgress = 0.0f;
  // The griddle exists only after the normal game, for the fade that leads on to the bonus.
  if (!afterBonus) {
    griddle.Init(this);
    griddle.ball.SetState(LT_RESET);
    griddle.touchOn = false;
  }
  SetUpFullScreenBackground(griddleBackdrop);

  // The celebration bits are derived only from a rank of 8 or less with a resident module present;
  // otherwise there is none.
  celebration = resident && rank <= 8 ? RankToCelebration(rank) : 0;
  g_Confetti.reset();
  if (celebration & kCelebrateConfetti) StartConfetti();
  g_HanabiEffect.reset();
  if (celebration & kCelebrateFireworks) {
    CreateHanabi();
    LoadTextureFile(".\\data\\effect\\HanabiA.png", g_HanabiEffect->textureA, 0, nullptr);
    LoadTextureFile(".\\data\\effect\\HanabiB.png", g_HanabiEffect->textureB, 0, nullptr);
  }

  celebrationRunning = false;
  ResetEffects();
  SlideCreditPanel(0, true);
  nextState = RESULT_OPEN;
  return true;
}

void CMod_Result::Release() {
  // The effects are globals, so they are reset here so they do not outlast the module.
  g_Confetti.reset();
  g_HanabiEffect.reset();
  CMod_GameBase::Release();
}

int CMod_Result::Update() {
  CMod_GameBase::Update();
  const float dt = static_cast<float>(timer.lastDelta);
  const bool device = HasDrawingDevice();
  if (device) UpdateDebugCamera();
  // The panels, the icons and the count advance even without a device: the count waits for
  // the icons to land and the announcement for the board to arrive.
  certificate.Update(dt);
  board.Update(dt);
  count.CDS_POSCAnime::Update(dt);
  UpdatePanels(dt);
  // Effects advance only once the certificate step has turned celebrationRunning on.
  if (celebrationRunning) {
    if (g_Confetti) UpdateConfetti(timer.lastDelta, g_Confetti.get());
    if (g_HanabiEffect) UpdateHanabi(timer.lastDelta, g_HanabiEffect.get());
  }
  // Returns 0 when there is no device; touches reach the griddle only when a device is present.
  if (!device) return 0;
  if (!afterBonus) griddle.Update(timer.lastDelta, static_cast<int32_t>(touchDown), touchX, touchY);
  return 1;
}

// A negative value (a record edited by hand) drops no icon.
int32_t CMod_Result::IconCount() const { return std::clamp(iconValue, 0, kResultIconRows); }

void CMod_Result::DropIcons() {
  const int32_t n = IconCount();
  iconPile.sprites.clear();
  iconPile.sprites.resize(static_cast<size_t>(n));
  iconPile.SetPosition(kWhite, 0, 0);
  const DSTextureHandle icon = textures.empty() ? DSTextureHandle() : textures.front();
  for (int32_t i = 0; i < n; ++i) {
    const IconRow& row = kIconRows[i];
    CDS_AnimeSpr& s = iconPile.sprites[static_cast<size_t>(i)];
    s.SetTextureFit(icon, kWhite, true);
    s.visible = 0;
    // The angle is drawn in [-tilt, tilt) hundredths of pi. For tilt 8 that is -0.08 pi to 0.07
    // pi. Every row has a nonzero tilt, so span is never 0.
    const int32_t span = 2 * std::abs(row.tilt);
    float angle = static_cast<float>((plat::Rand() % span) - row.tilt) * 0.01f * std::numbers::pi_v<float>;
    // Rows with a negative tilt land upside down half the time.
    if (row.tilt < 0 && plat::Rand() % 2 == 0) angle += std::numbers::pi_v<float>;
    // Centres the sprite on the row's point.
    s.SetTarget(kWhite, row.x - s.dest.w * 0.5f, row.y - s.dest.h * 0.5f, 1.0f, angle);
    const float turn = static_cast<float>(plat::Rand() % 20) - std::numbers::pi_v<float> + angle;
    // Icon i starts after 300 + 250 i ms (for i = 4, at 1300 ms) and falls 800 units over 400 ms.
    s.StartMotion(300.0f + 250.0f * static_cast<float>(i), 400.0f, 0.0f, -800.0f, 1.0f, turn);
  }
  // Counting starts again here, so a repeated drop waits for every icon once more.
  iconsLanded = 0;
}

bool CMod_Result::IconsPending() const { return iconsLanded < IconCount(); }

void CMod_Result::UpdatePanels(float dt) {
  scorePanel.Update(dt);
  iconPile.Update(dt);
  // Icons land in drop order, since each starts 250 ms after the last with the same fall time. The
  // scan therefore begins at iconsLanded, and each icon found at rest plays the landing sound
  // once.
  for (size_t i = static_cast<size_t>(iconsLanded); i < iconPile.sprites.size(); ++i) {
    if (iconPile.sprites[i].IsActive()) continue;
    PlaySe(afterBonus ? SE_BONUS_ICON_LANDS : SE_ICON_LANDS);
    ++iconsLanded;
  }
}

void CMod_Result::OnStep() {
  switch (state) {
    case RESULT_OPEN: StepOpen(stepsInState); break;
    case RESULT_COUNT: StepCount(stepsInState); break;
    case RESULT_CERTIFICATE: StepCertificate(stepsInState); break;
    case RESULT_ANNOUNCE: StepAnnounce(stepsInState); break;
    case RESULT_GRIDDLE: StepGriddle(stepsInState); break;
    case RESULT_TO_BONUS: StepToBonus(stepsInState); break;
    case RESULT_CLOSE: StepClose(stepsInState); break;
    default: break;
  }
}

void CMod_Result::StepOpen(uint32_t k) {
  if (k == 0) {
    // Chooses one of the two opening clips at random.
    const bool six = RollSixInTen();
    PlayVoiceClip(afterBonus ? (six ? CLIP_BONUS_RESULT_OPENING_A : CLIP_BONUS_RESULT_OPENING_B)
                             : (six ? CLIP_RESULT_OPENING_A : CLIP_RESULT_OPENING_B));
    scorePanel.LoadDefs(kScorePanelRows[afterBonus ? 1 : 0]);
    // The panel comes in after 800 ms and takes 500 ms.
    scorePanel.StartMotion(800.0f, kWhite, 500.0f, 0.0f, kPanelDrop, false);
    Wait(800);
  } else if (k == 1) {
    GoTo(RESULT_COUNT);
    Wait(2000);
  }
}

void CMod_Result::StepCount(uint32_t k) {
  if (k == 0) {
    DropIcons();
    rollingValue = 0;
    count.SetNumber(0, 2);
    PlaySeLoop(kCountChannel, SE_COUNT_ROLL);
    rollCountdown = kRollSteps;
    return;
  }
  // The countdown falls on every step, but the shown value changes only on every fourth step.
  if (rollCountdown > 0) --rollCountdown;
  if (k % 4 != 0) return;
  // Rolling goes on until both the 50 steps have passed and every icon has landed.
  if (rollCountdown > 0 || IconsPending()) {
    const int a = plat::Rand() % 3;
    const int b = plat::Rand() % 3;
    const int c = plat::Rand() % 3;
    // Each draw adds 1 to 3 to each digit, wrapping at 1000. For example, 0 with a = 2, b = 0, c =
    // 1 gives 111 + 200 + 1 = 312.
    rollingValue = (rollingValue + 111 + 100 * a + 10 * b + c) % 1000;
    count.SetNumber(rollingValue, 2);
    return;
  }
  EndCount();
}

void CMod_Result::EndCount() {
  StopSoundChannel(kCountChannel);
  count.SetNumber(finalValue, 0);
  PlaySe(SE_COUNT_ENDS);
  PlaySeTimed(SE_COUNT_ENDS_SECOND, 800, 0, 0, 0);
  // A passed normal game skips the certificate and goes to the announcement after a longer wait.
  if (!afterBonus && pass) {
    PlayVoiceClipDelayed(1000, CLIP_PASSED);
    Wait(5500);
    GoTo(RESULT_ANNOUNCE);
    return;
  }
  // A score of 0 gets no counted voice.
  if (finalValue > 0) PlayVoiceClipDelayed(1000, afterBonus ? CLIP_BONUS_RESULT_COUNTED : CLIP_RESULT_COUNTED);
  Wait(3000);
  GoTo(RESULT_CERTIFICATE);
}

void CMod_Result::ClearPanels(float ms) {
  for (CDS_POSCAnime* g : {static_cast<CDS_POSCAnime*>(&scorePanel), static_cast<CDS_POSCAnime*>(&iconPile),
                           static_cast<CDS_POSCAnime*>(&count)}) {
    // The score panel, the icons and the count each slide 100 units down and fade out after 100
    // ms.
    SlideGroup(*g, 100.0f, ms, 0.0f, 100.0f, kClearWhite);
  }
}

void CMod_Result::StepCertificate(uint32_t k) {
  if (k == 0) {
    // Rises by kPanelDrop, undoing the offset that Init gave the certificate.
    SlideGroup(certificate, 1000.0f, 1200.0f, 0.0f, -kPanelDrop, kWhite);
    PlayVoiceClipDelayed(2000, afterBonus ? CLIP_BONUS_CERTIFICATE : CLIP_CERTIFICATE);
    PlaySeTimed(SE_CERTIFICATE_IN, 1000, 0, 0, 0);
    PlaySeTimed(SE_CERTIFICATE_SETTLES, 4000, 0, 0, 0);
    ClearPanels(1000.0f);
    // Only fireworks darken the screen behind the effects.
    if (celebration & kCelebrateFireworks) darkening.FadeTo(0xA0000000u, 1000);
    // From here on Update and Draw run the confetti and fireworks.
    celebrationRunning = true;
    Wait(4000);
  } else if (k == 1) {
    GoTo(RESULT_CLOSE);
  }
}

void CMod_Result::StepAnnounce(uint32_t k) {
  if (k == 0) {
    PlayVoiceClip(CLIP_ANNOUNCEMENT);
    for (CDS_AnimeSpr& s : board.sprites) s.visible = 1;
    SlideGroup(board, 500.0f, 3500.0f, -kBoardOffset, 0.0f, kWhite);
    PlaySeTimed(SE_DRUM_ROLL, 500, 3400, 100, 1);
    ClearPanels(1500.0f);
    return;
  }
  if (k == 1) {
    // Held until the board has arrived.
    if (board.IsActive()) {
      // Undoing the step count makes the next step run k == 1 again.
      --stepsInState;
      return;
    }
    for (int i : {kLeftFigure, kRightFigure}) {
      if (CDS_AnimeSpr* figure = board.At(i)) {
        // Stops each figure's animation on its first frame until the walk-off.
        figure->playing = 0;
        figure->frameTime = 0;
      }
    }
    PlayVoiceClip(CLIP_ANNOUNCEMENT_SECOND);
    PlayBgmOnce(LoadPakSound(MUSIC_ANNOUNCEMENT), 100);
    Wait(3000);
    return;
  }
  if (k == 2) {
    // The walks are forward motions to targets off screen: a group recolour later sets every
    // element to its target, where a walker must stay.
    for (int i : {kLeftFigure, kRightFigure}) {
      CDS_AnimeSpr* figure = board.At(i);
      if (!figure) continue;
      // The left figure now faces left without mirroring and the right one is mirrored to face
      // right, each turning toward the side it walks to.
      const float dx = i == kLeftFigure ? -kWalk : kWalk;
      if (i == kLeftFigure) {
        figure->flags &= static_cast<uint8_t>(~kFrameMirrorX);
      } else {
        figure->flags |= kFrameMirrorX;
      }
      figure->SetTarget(kWhite, figure->targetX + dx, figure->targetY, figure->targetScale, figure->targetAngle);
      // The motion starts at -dx from the new target, so the figure walks from where it stood.
      figure->StartMotion(0.0f, 1500.0f, -dx, 0.0f, 1.0f, 0.0f);
      figure->Play(120);
    }
    PlaySeTimed(SE_DRUM_ROLL, 0, 200, 1000, 1);
    Wait(1500);
    GoTo(RESULT_GRIDDLE);
  }
}

void CMod_Result::StepGriddle(uint32_t k) {
  // The ball is presented on the first step only, and only if it is not already presented.
  if (k == 0 && griddle.ball.state != LT_PRESENT) griddle.ball.SetState(LT_PRESENT);
  // t grows 0.01 per step, so the fade takes about 100 steps and k = 101 leaves it. At k = 50 the
  // alpha is trunc(127.5) = 127.
  const double t = static_cast<double>(k) * 0.01;
  if (t > 1.0) {
    // Reaching 1 hides every result layer in Draw, leaving only the griddle.
    fadeOutProgress = 1.0f;
    GoTo(RESULT_TO_BONUS);
    return;
  }
  fadeOutProgress = static_cast<float>(t);
  const uint32_t colour = AlphaWhite(static_cast<int>(std::trunc((1.0 - t) * 255.0)));
  background.SetColour(colour);
  SetSpritesColour(titleSprites, colour);
  tiledBackground.SetColour(colour);
  board.ApplyColour(colour);
}

void CMod_Result::StepToBonus(uint32_t k) {
  if (k == 0) {
    Wait(1500);
  } else if (k == 1) {
    // Moves on after the 1500 ms wait.
    NextModule(this);
  }
}

void CMod_Result::StepClose(uint32_t k) {
  if (k == 0) {
    Wait(5000);
  } else if (k == 1) {
    FadeScreenTo(kBlack, 400);
  } else if (!IsScreenFading()) {
    ChangeModule(this, MOD_NAME_ENTRY);
  }
}

void CMod_Result::Draw(CD3D*) {
  if (!HasDrawingDevice()) return;
  ApplyCamera();
  DSRenderState rs;
  if (!rs.Begin(g_DeviceInst)) return;
  rs.Set2D();
  // The griddle is drawn first, under the fading result layers, and only once the fade has begun.
  if (!afterBonus && fadeOutProgress > 0.0f) {
    griddleBackdrop.Draw();
    griddle.Draw(rs);
    rs.Set2D();
  }
  if (fadeOutProgress < 1.0f) {
    background.Draw();
    tiledBackground.Draw(rs);
    DrawSprites(titleSprites);
    scorePanel.Draw();
    // The count is drawn only once a number has been set.
    if (count.dirty) DrawSprites(count.cells);
    iconPile.Draw();
  }
  DrawEffects(rs.device);
  // The darkening and the effects are drawn over the panels but under the certificate and the
  // board.
  if (celebrationRunning) {
    darkening.Draw();
    if (g_HanabiEffect) DrawHanabi(rs.device, g_HanabiEffect.get());
    if (g_Confetti) DrawConfetti(rs.device, g_Confetti.get());
  }
  if (fadeOutProgress < 1.0f) {
    certificate.Draw();
    board.Draw();
  }
  DrawDebugOverlay("## ( Result )");
}
