/*
 * Runs one hole's ball as a state machine that the griddle steps once per fixed step through
 * UpdateState. Every change goes through SetState, EnterState and ApplyCommonPart, which switch
 * models, sprites and sounds and call back into the griddle. Timings scale with the griddle's
 * heat. A press on a cooking ball squashes it and starts a turn at once; on a waiting ball a drag
 * turns it, and after two turns the ball is served. The orientation is a quaternion that turn
 * animations slerp and WriteOrientation copies to the model; the lazily projected screen rectangle
 * places the arrow, the hit tests and the sprites.
 */
#include "game/griddle/teppan_ball.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/geometry/colour.h"
#include "engine/geometry/projection.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_pack.h"
#include "game/effect/effect_pool.h"
#include "game/griddle/teppan.h"
#include "platform/os/random.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Single-precision constants widened to double, as the cabinet computed the timings.
constexpr double kTimeScale = static_cast<double>(0.4f);
constexpr double kCookBase = static_cast<double>(126.00001f);
constexpr double kWaitBase = static_cast<double>(252.00002f);
constexpr uint32_t kCookFramesAlone = 210;
constexpr uint32_t kWaitFramesAlone = 420;
// Steps a poured ball spends before it becomes idle.
constexpr uint32_t kNewFrames = 54;
constexpr uint32_t kBurntFrames = 240;
constexpr uint32_t kClearingFrames = 180;
// A turn swaps the stage mesh at frame 10 and ends at frame 12.
constexpr uint32_t kTurnStageFrame = 10;
constexpr uint32_t kTurnFrames = 12;
constexpr uint32_t kServedFrames = 12;
constexpr uint32_t kGoneFrames = 60;
constexpr uint32_t kPressMinFrames = 20;
constexpr uint32_t kTintColour = 0xFFFF2800u;
constexpr float kHoverScale = 1.15f;
constexpr float kArrowScale = 0.95f;
// Squared distance, measured in half-sizes, below which a touch counts as the centre; this is a
// radius of 0.24.
constexpr float kDeadCentre = 0.0576f;

// Pose k: turn direction, sense, and the arrow picture's flip flags (1 mirror x, 2 mirror y,
// 4 quarter turn).
struct PoseRow {
  uint32_t direction;
  int32_t sense;
  uint32_t arrowFlags;
};
// Poses 0-3 turn with sense +1 and poses 4-7 with sense -1; each group goes through directions 1,
// 4, 3, 2.
constexpr PoseRow kPoses[8] = {
    {1, +1, 0}, {4, +1, 4}, {3, +1, 1 | 2}, {2, +1, 4 | 1 | 2},
    {1, -1, 1}, {4, -1, 4 | 1}, {3, -1, 2}, {2, -1, 4 | 2},
};

// Direction 4, and any value outside 1-3, turns about +z.
plat::Vector3 AxisOf(uint32_t direction) {
  switch (direction) {
    case 1: return {1, 0, 0};
    case 2: return {0, 0, -1};
    case 3: return {-1, 0, 0};
    default: return {0, 0, 1};
  }
}

// For example, 100 × 80 at (0, 0) scaled by 1.15 gives 115 × 92 at (-7.5, -6).
DSRect ScaledAboutCentre(const DSRect& r, float k) {
  const float w = r.w * k, h = r.h * k;
  return DSRect{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

// A hit counts only inside the ellipse inscribed in the rectangle.
bool Hits(const DSRect& r, float x, float y) {
  const DSPoint p{x, y};
  return IsPointInRect(r, p) && IsPointInEllipse(r, p);
}
}  // namespace

CTeppanBall::CTeppanBall() { arrow.Clear(); }

void CTeppanBall::Init(CTEPPAN* owner, uint32_t holeIndex) {
  griddle = owner;
  hole = holeIndex;
  marked = 0;
  smoke.Reset();
  tapHint.Reset();
  pop.Reset();
  burntMark.Reset();
  // The mark gets its picture only when both griddle textures are loaded.
  if (griddle && griddle->textures.size() >= 2) burntMark.SetPicture(griddle->textures[1]);
  rectDirty = 1;
  hold = 0;
  SetShake(false);
  SetSquash(false, 0);
  framesInState = 0;
  SetState(BALL_EMPTY);
}

uint32_t CTeppanBall::CookFrames() const {
  if (!griddle) return kCookFramesAlone;
  // Computed as heat × 210 × 0.4 + 126, truncated. Heat 1 gives 210, the same value used with no
  // griddle; heat 0.5 gives 168.
  return static_cast<uint32_t>(std::trunc(static_cast<double>(griddle->heat) * 210.0 * kTimeScale + kCookBase));
}

uint32_t CTeppanBall::WaitLimit() const {
  if (!griddle) return kWaitFramesAlone;
  // Same form: heat 1 gives 420 and heat 2 gives 588.
  return static_cast<uint32_t>(std::trunc(static_cast<double>(griddle->heat) * 420.0 * kTimeScale + kWaitBase));
}

void CTeppanBall::PlayCue(int32_t cue) {
  // This needs cueFlag; the griddle's PlayCue also needs the griddle to be active.
  if (griddle && griddle->cueFlag) griddle->PlayCue(cue);
}

DSPoint CTeppanBall::Centre() const { return DSPoint{screenRect.x + screenRect.w / 2, screenRect.y + screenRect.h / 2}; }

void CTeppanBall::Burst(uint32_t colour, uint32_t lifeMs, float frameRate, float size, float growth) {
  // Callers reproject first, since the centre comes from the screen rectangle.
  const DSPoint c = Centre();
  SpawnEffect(c.x, c.y, colour, lifeMs, frameRate, size, growth);
}

void CTeppanBall::ShowModels(bool on) {
  for (CDS_Model* m : {model.current.Get(), model.previous.Get()})
    if (m) m->visible = on ? 1 : 0;
}

void CTeppanBall::SetState(uint32_t s) {
  // A repeated state is ignored, except BALL_EMPTY, which Init can re-enter.
  if (state != BALL_EMPTY && state == s) return;
  framesInState = 0;
  arrow.Clear();
  SetShake(false);
  rectDirty = 1;
  state = s;
  EnterState(s);
  // This uses state, not s, because EnterState turns BALL_TURN_READY into BALL_WAIT before the
  // common part runs.
  ApplyCommonPart(state);
}

void CTeppanBall::EnterState(uint32_t s) {
  switch (s) {
    case BALL_EMPTY:
      turnCount = 0;
      pose = 0;
      stage = kBallStageNone;
      ShowModels(false);
      ApplyRestingPose(0);
      smoke.Show(false, 0);
      burntMark.Show(false);
      break;
    case BALL_NEW:
      turnCount = 0;
      SetCookStage(0, 0, true);
      break;
    case BALL_IDLE: ShowModels(true); break;
    case BALL_WAIT:
      // Each new wait draws a random pose.
      ChoosePose(-1);
      ShowModels(true);
      break;
    case BALL_COOKING:
      ShowModels(true);
      // SetState switches the shake off first, so only a cooking ball shakes.
      SetShake(true);
      break;
    case BALL_BURNT:
      PlaySe(SE_BALL_BURNT);
      ShowModels(false);
      // The smoke is hidden here, and ApplyCommonPart then shows it again for 300 ms.
      smoke.Show(false, 0);
      if (griddle) griddle->OnBurnt(hole, true);
      break;
    case BALL_CLEARING:
      if (griddle) griddle->OnBurnt(hole, false);
      ShowModels(false);
      break;
    case BALL_TURNING:
      PlaySe(SE_BALL_TURNS);
      PlayCue(CUE_TURN);
      ShowModels(true);
      break;
    case BALL_SERVED:
      ShowModels(false);
      if (griddle) griddle->Notify(hole);
      break;
    case BALL_GONE: ShowModels(false); break;
    case BALL_TURN_READY:
      // A waiting ball that keeps the pose it was given.
      state = BALL_WAIT;
      ShowModels(true);
      break;
    default: break;
  }
}

void CTeppanBall::ApplyCommonPart(uint32_t s) {
  // The arrow appears only when the griddle's textures are loaded.
  if (s == BALL_WAIT && griddle && !griddle->textures.empty()) {
    arrow.SetTexture(griddle->textures[0]);
    arrow.FitToTexture(1);
    arrow.SetUV(arrow.src);
    arrow.SetColour(kWhite);
    arrow.visible = 1;
    OrientArrow();
  }
  if (s == BALL_BURNT) {
    if (!pop.IsShown()) pop.Show(true);
    smoke.Show(true, 300);
    burntMark.Show(true);
  } else if (pop.IsShown()) {
    pop.Show(false);
  }
  // marked shows the tap hint once, for (CookFrames / 60) × 1000 - 500 ms with the division in
  // whole seconds: 210 frames give 2500 ms.
  if (s == BALL_COOKING && marked) {
    marked = 0;
    tapHint.Show(true, (CookFrames() / 60) * 1000 - 500);
  } else {
    tapHint.Show(false, 0);
  }
  const uint8_t tint = s == BALL_COOKING ? 1 : 0;
  // The tint changes only on entering or leaving cooking: toward kTintColour over 2 × CookFrames,
  // and back to white over 200.
  if (tint != cookingTint) {
    cookingTint = tint;
    if (tint) {
      model.SetColour(kTintColour, 2 * CookFrames());
    } else {
      model.SetColour(kWhite, 200);
    }
  }
}

void CTeppanBall::UpdateState() {
  const uint32_t f = framesInState;
  // hold stops the timed changes out of waiting, cooking, burnt, clearing and gone, but not out of
  // pour, turn or serve.
  const bool free = !hold;
  switch (state) {
    case BALL_NEW:
      // Frame 0 comes only once per pour, since a new state's first step is not counted.
      if (f == 0) PlayCue(CUE_POURED);
      if (f >= kNewFrames) {
        if (stage != 1) {
          stage = 1;
          model.ChangeMesh(stageMeshes[1], 600);
          ShowModels(true);
          ApplyRestingPose(1);
        }
        SetState(BALL_IDLE);
      }
      break;
    case BALL_WAIT:
      if (f >= WaitLimit() && free) SetState(BALL_IDLE);
      break;
    case BALL_COOKING:
      // With 210 cook frames, the burst fires at frame 100.
      if (f == CookFrames() / 2 - 5) {
        UpdateScreenRect(false);
        Burst(0xC0908098u, 4000, 4.0f, 0.2f, 0.25f);
      }
      if (f >= CookFrames() && free) SetState(BALL_BURNT);
      break;
    case BALL_BURNT:
      if (f >= kBurntFrames && free) SetState(BALL_CLEARING);
      break;
    case BALL_CLEARING:
      if (f == 0) {
        burntMark.Show(false);
        PlaySe(SE_HOLE_WIPED);
        if (griddle) griddle->brush.AddPoint(Centre(), 150, 130);
      }
      if (f >= kClearingFrames && free) SetState(BALL_NEW);
      break;
    case BALL_TURNING:
      // First turn: stage 2 at frame 10; at frame 12 turnCount becomes 1, SetCookStage(2) does
      // nothing and the ball goes idle. The second turn reaches stage 3 and serves the ball.
      if (f == kTurnStageFrame) SetCookStage(turnCount + 2, 100, true);
      if (f >= kTurnFrames) {
        turnCount += 1;
        SetCookStage(turnCount + 1, 0, true);
        SetState(turnCount >= 2 ? BALL_SERVED : BALL_IDLE);
      }
      break;
    case BALL_SERVED:
      if (f >= kServedFrames) SetState(BALL_GONE);
      break;
    case BALL_GONE:
      if (f >= kGoneFrames && free) SetState(BALL_NEW);
      break;
    default: break;
  }
}

void CTeppanBall::SetCookStage(uint32_t newStage, uint32_t fadeMs, bool effects) {
  // An unchanged stage returns at once, so its effects and pose never repeat.
  if (newStage == stage) return;
  stage = newStage;
  const DSMeshHandle mesh = newStage < kBallStages ? stageMeshes[newStage] : DSMeshHandle();
  switch (newStage) {
    case 0:
      model.ChangeMesh(mesh, fadeMs);
      // Stage 0 stays hidden unless effects are on.
      ShowModels(false);
      if (model.current) model.current->anime.Play(0.8f, 0.0f, 0.95f);
      if (effects) {
        ShowModels(true);
        if (model.current) model.current->anime.StartClock();
        PlaySeLimited(2, SE_POUR);
        UpdateScreenRect(false);
        if (griddle) griddle->cup.AddPoint(Centre(), 150, 120);
        Burst(0x28FFFFFFu, 1500, 0.8f, 0.9f, 0.7f);
      }
      break;
    case 2:
      if (effects) {
        PlaySeTimed(SE_SIZZLE_BED, 0, 500, 400, 0);
        PlaySeTimed(SE_SIZZLE_UNTURNED, 0, 800, 500, 0);
        UpdateScreenRect(false);
        Burst(0x24FFFFFFu, 1000, 0.8f, 0.6f, 0.8f);
      }
      // Stage 2 falls into the mesh change of stages 1 and 3; other stages keep their mesh.
      [[fallthrough]];
    case 1:
    case 3:
      model.ChangeMesh(mesh, fadeMs);
      ShowModels(true);
      break;
    default: break;
  }
  ApplyRestingPose(newStage);
}

void CTeppanBall::ApplyRestingPose(uint32_t forStage) {
  plat::Quaternion q = plat::QuaternionIdentity();
  if (forStage == 1) {
    // Stage 1 gets a random yaw in 0.1π steps, one of 20 choices. Stages 2 and 3 get an axis (1,
    // y, z) with y and z in -1..1, turned by 30.00π to 30.69π; for example, 30.5π acts as a
    // quarter turn.
    q = plat::QuaternionRotationAxis({0, 1, 0}, static_cast<float>(plat::Rand() % 20) * 0.1f * kPi);
  } else if (forStage == 2 || forStage == 3) {
    const float y = static_cast<float>(plat::Rand() % 3 - 1);
    const float z = static_cast<float>(plat::Rand() % 3 - 1);
    const float turns = 30.0f + static_cast<float>(plat::Rand() % 70) * 0.01f;
    q = plat::QuaternionRotationAxis(plat::Vec3Normalize({1, y, z}), turns * kPi);
  }
  orientation = q;
  // startOrientation follows, so a cancelled drag returns to this pose.
  startOrientation = q;
  WriteOrientation();
}

void CTeppanBall::WriteOrientation() {
  model.rotation = orientation;
  model.appliedRotation = orientation;
  if (model.current) model.current->UpdateWorldQuat(orientation);
}

void CTeppanBall::ChoosePose(int32_t k) {
  // Only 0..6 come from callers who choose; anything else (the wait's -1) is a random pose.
  if (k < 0 || k > 6) k = plat::Rand() % 8;
  pose = static_cast<uint32_t>(k);
  turnDirection = kPoses[pose].direction;
  turnSense = kPoses[pose].sense;
  OrientArrow();
}

void CTeppanBall::OrientArrow() {
  if (!arrow.texture) return;
  arrow.SetFlip(kPoses[pose % 8].arrowFlags);
}

void CTeppanBall::UpdateScreenRect(bool force) {
  if (!model.current || !(force || rectDirty)) return;
  rectDirty = 0;
  // A square of side 2 × radius is projected at the model's position. The hover rectangle is 15 %
  // larger for drags, and the arrow is 5 % smaller.
  const float size[2] = {2 * radius, 2 * radius};
  ProjectRectToScreen(model.current->position, size, screenRect);
  arrow.dest = screenRect;
  arrow.SetQuad(ScaledAboutCentre(screenRect, kArrowScale));
  hoverRect = ScaledAboutCentre(screenRect, kHoverScale);
  OrientArrow();
  smoke.FitToRect(screenRect, 1.15f);
  pop.FitToRect(screenRect, 1.35f);
  burntMark.FitToRect(screenRect, 1.0f);
  tapHint.FitToRect(screenRect, 0.9f);
}

void CTeppanBall::SetShake(bool on) {
  for (float& v : shakeOffset) v = 0.0f;
  shake = on ? 1 : 0;
  if (on) {
    // The shake lasts (CookFrames / 60) × 900 ms with the division in whole seconds: 210 frames
    // give 2700 ms.
    shakeTimer.Start((CookFrames() / 60) * 900);
  } else {
    shakeTimer = STTweenTimer();
    model.SetPosition(restPosition);
  }
}

void CTeppanBall::SetSquash(bool on, uint16_t kind) {
  squashMatrix = plat::MatrixIdentity();
  squash = on ? 1 : 0;
  squashKind = kind;
  if (on) {
    // Kind 0 (a press) lasts 200 ms; kind 1 (a settled or cancelled drag) lasts 120 ms.
    squashTimer.Start(kind == 0 ? 200 : 120);
  } else {
    squashTimer = STTweenTimer();
  }
}

void CTeppanBall::UpdateModelFx() {
  if (shake) {
    const float p = shakeTimer.IsRunning() ? shakeTimer.GetProgress() : 1.0f;
    // The shake grows from nothing at half its timer to full size at the end. Offsets change every
    // other frame: x and z within -0.06..0.075, y within 0.01..0.05.
    const float a = InverseLerpClamped(p, 0.5f, 1.0f);
    if (framesInState % 2 == 0) {
      shakeOffset[0] = static_cast<float>(5 - plat::Rand() % 10) * 0.015f;
      shakeOffset[1] = static_cast<float>(plat::Rand() % 5) * 0.01f + 0.01f;
      shakeOffset[2] = static_cast<float>(5 - plat::Rand() % 10) * 0.015f;
    }
    float p3[3];
    for (int i = 0; i < 3; ++i) p3[i] = restPosition[i] + a * shakeOffset[i];
    model.SetPosition(p3);
  }
  if (squash) {
    const float p = squashTimer.GetProgress();
    float sx, sz, ty;
    if (squashKind == 0) {
      // Kind 0 is a 0.06 wobble plus a 0.02 spread with a 0.2 lift; it stays full until 70 % of
      // the timer, then fades to nothing. Kind 1 is 2.5 wobbles with one full vertical cycle of
      // 0.6.
      const float a = InverseLerpClamped(p, 1.0f, 0.7f);
      sx = 1.0f + (0.06f * std::sin(2 * kPi * p) + 0.02f) * a;
      sz = 1.0f + (0.06f * std::cos(2 * kPi * p) + 0.02f) * a;
      ty = 0.2f * a;
    } else {
      sx = 1.0f + 0.05f * std::sin(5 * kPi * p);
      sz = 1.0f + 0.05f * std::cos(5 * kPi * p);
      ty = 0.6f * std::sin(-2 * kPi * p);
    }
    squashMatrix = plat::MatrixScaling(sx, 1.0f, sz);
    squashMatrix._42 = ty;
    if (!squashTimer.IsRunning()) squash = 0;
  }
}

void CTeppanBall::HandleTouch(uint32_t down, bool pressed, float x, float y) {
  const uint32_t s = state;
  // Clearing and empty holes are only tested while pressed is set.
  if ((s == BALL_CLEARING || s == BALL_GONE) && !pressed) {
    if (hovered) {
      hovered = 0;
      CancelDrag();
    }
    return;
  }
  if (s == BALL_WAIT || s == BALL_COOKING || s == BALL_CLEARING || s == BALL_GONE) {
    // A waiting ball being dragged is hit-tested against the larger hover rectangle, so the drag
    // may stray past the ball.
    const bool hit = Hits((s == BALL_WAIT && dragging) ? hoverRect : screenRect, x, y);
    if (hit != static_cast<bool>(hovered)) {
      hovered = hit ? 1 : 0;
      if (!hit) CancelDrag();
    }
  } else if (hovered) {
    hovered = 0;
    if (s != BALL_TURNING) CancelDrag();
  }
  if (!hovered || !(down & kTouchButton)) return;
  switch (s) {
    case BALL_COOKING:
      // A press in the first 20 frames is ignored; only a waiting ball is dragged.
      if (framesInState < kPressMinFrames) return;
      PlaySe(SE_BALL_PRESSED);
      // A press past 80 % of the cook time counts as late: at 210 frames, after frame 168.
      PlayCue(framesInState > CookFrames() - CookFrames() / 5 ? CUE_LATE_PRESS : CUE_PRESS);
      SetSquash(true, 0);
      UpdateScreenRect(false);
      Burst(0x30EFEFFFu, 300, 0.9f, 0.8f, 1.4f);
      // SetState picks a random pose; Tap, now acting on a waiting ball, turns the ball that way
      // at once.
      SetState(BALL_WAIT);
      model.StopModelFade();
      Tap();
      break;
    case BALL_CLEARING: PlayCue(CUE_TOUCH_WIPING); break;
    case BALL_GONE: PlayCue(CUE_TOUCH_EMPTY); break;
    case BALL_WAIT: HandleDrag(down, x, y); break;
    default: break;
  }
}

void CTeppanBall::Tap() {
  smoke.Show(false, 0);
  switch (state) {
    case BALL_IDLE:
      model.StopModelFade();
      SetSquash(true, 0);
      break;
    case BALL_WAIT:
      StartTurn();
      UpdateScreenRect(false);
      Burst(0x38EFEFFFu, 1000, 0.9f, 0.8f, 1.4f);
      break;
    case BALL_COOKING:
      SetSquash(true, 0);
      UpdateScreenRect(false);
      Burst(0x38EFEFFFu, 1000, 0.9f, 0.8f, 1.4f);
      SetState(BALL_WAIT);
      StartTurn();
      UpdateScreenRect(false);
      break;
    default: break;
  }
}

void CTeppanBall::StartTurnAnimation(const plat::Quaternion& to, uint32_t ms) {
  turnFrom = orientation;
  turnTo = to;
  turnTimer.Start(ms);
}

void CTeppanBall::StartTurn() {
  dragging = 1;
  turnAxis = AxisOf(turnDirection);
  // If a turn animation is still running, the earlier start is kept, so the half turn is taken
  // from the resting pose rather than from the tilt.
  if (!turnTimer.IsRunning()) startOrientation = orientation;
  FinishTurn();
}

void CTeppanBall::FinishTurn() {
  if (dragging) {
    // The turn is half a revolution about the axis, over 200 ms. Without a drag, the ball still
    // enters turning, but unanimated.
    StartTurnAnimation(plat::QuaternionMultiply(startOrientation, plat::QuaternionRotationAxis(turnAxis, kPi)), 200);
  }
  dragging = 0;
  quadrant = -1;
  SetState(BALL_TURNING);
}

void CTeppanBall::UpdateTurn() {
  if (!turnTimer.IsRunning()) return;
  const float p = turnTimer.GetProgress();
  // p to the fourth eases in: at half time the ball has covered 1/16 of the way.
  orientation = p == 1.0f ? turnTo : plat::QuaternionSlerp(turnFrom, turnTo, p * p * p * p);
  WriteOrientation();
}

int32_t CTeppanBall::QuadrantOf(float x, float y) const {
  const DSPoint c = Centre();
  const float hw = screenRect.w / 2, hh = screenRect.h / 2;
  // Offsets are measured in half-sizes; a zero-size rectangle puts every point at the centre.
  const float dx = hw == 0.0f ? 0.0f : (x - c.x) / hw, dy = hh == 0.0f ? 0.0f : (y - c.y) / hh;
  if (dx * dx + dy * dy < kDeadCentre) return 0;
  // The angle is shifted by 90° so that -y is 0: +x gives 90 and quadrant 2, +y gives quadrant 3,
  // and -x gives quadrant 4.
  int32_t a = static_cast<int32_t>(std::trunc(std::atan2(y - c.y, x - c.x) * 180.0f / kPi + 90.0f));
  if (a < 0) a += 360;
  if (a < 45 || a >= 315) return 1;
  if (a < 135) return 2;
  if (a < 225) return 3;
  return 4;
}

void CTeppanBall::HandleDrag(uint32_t down, float x, float y) {
  const int32_t q = QuadrantOf(x, y);
  if (!dragging) {
    // A drag starts only outside the centre, with the button down, in the pose's direction
    // quadrant.
    if (q == 0 || !(down & kTouchButton)) return;
    if (static_cast<uint32_t>(q) != turnDirection) return;
    PlaySeLimited(0, SE_DRAG_STARTS);
    dragging = 1;
    startQuadrant = quadrant = q;
    if (!turnTimer.IsRunning()) startOrientation = orientation;
    turnAxis = AxisOf(static_cast<uint32_t>(q));
    // A small tilt toward the direction.
    StartTurnAnimation(plat::QuaternionMultiply(startOrientation, plat::QuaternionRotationAxis(turnAxis, 0.04f * kPi)),
                       100);
    return;
  }
  if (q == 0) {
    if (quadrant != -1) SettleDrag();
    return;
  }
  if (!(down & kTouchButton) || q == quadrant) return;
  // Steps of ±3 wrap to ∓1, and any step other than the pose's sense settles back. For direction 1
  // with sense -1, the path 1 → 4 → 3 ends two quadrants from the start and finishes the turn.
  int32_t d = q - quadrant;
  if (d >= 3) d -= 4;
  if (d <= -3) d += 4;
  if (d != turnSense) {
    SettleDrag();
    return;
  }
  quadrant = q;
  if (std::abs(startQuadrant - q) == 2) FinishTurn();
}

// Snaps straight back, unlike SettleDrag's 60 ms return, and drops any turn animation.
void CTeppanBall::CancelDrag() {
  if (dragging) {
    orientation = startOrientation;
    WriteOrientation();
    SetSquash(true, 1);
  }
  turnTimer = STTweenTimer();
  startOrientation = orientation;
  dragging = 0;
  quadrant = -1;
}

void CTeppanBall::SettleDrag() {
  if (dragging) {
    StartTurnAnimation(startOrientation, 60);
    SetSquash(true, 1);
  }
  dragging = 0;
}
