/*
 * Runs the big ball: Reset restores the tuning values and forces LT_RESET, SetState does each
 * state's setup once on entry, and Step runs once per fixed step. In most states Step calls
 * Simulate, which applies friction, drives the spin sound, counts full turns, moves the look on
 * and notifies the scene's listener. In the special and fade states Step instead blends the
 * texture and slerps the model toward a set orientation. Drag turns moves between sectors round
 * the centre into speed and boost when they go the arrow's way, and into lost boost otherwise.
 */
#include "game/bonus/large_teppan.h"

#include <cmath>
#include <numbers>

#include "engine/geometry/colour.h"
#include "engine/geometry/projection.h"
#include "engine/module/module.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/texture/texture_loader.h"
#include "game/bonus/large_teppan_scene.h"
#include "game/effect/effect_pool.h"
#include "game/grading/grading.h"
#include "platform/os/random.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
// Once the uncounted angle first reaches this size either way, the ball takes its first cooked
// look.
constexpr float kFirstMoveAngle = 2.1991148f;  // 0.7 pi
constexpr float kBallWorldSize = 2.1f;
constexpr float kArrowScale = 0.8f;
constexpr uint32_t kFlipBlinkMs = 750;
constexpr uint32_t kArrowTurnMs = 2300;
// The spin loop is started, retuned and stopped on this one channel.
constexpr int kSpinChannel = SND_CH_LOOP_LAST;  // 14
// StopNear snaps speeds below this in the required direction to zero; speeds against it are left
// to decay by friction.
constexpr float kStopSpeed = 0.005f;
// Above this absolute speed the spin sound plays; at or below it the sound stops.
constexpr float kSilentSpeed = 0.01f;
constexpr float kInnerRadius2 = 0.09f;  // 30 % of the radius, squared
constexpr uint32_t kBurstLifeMs = 3000;
const char* const kFigureColourMap = ".\\data\\Mesh\\oyajiA_colormap.tga";

// A value with the required sign that has all but stopped stops.
float StopNear(float value, int32_t sign) {
  // With sign 1, 0.004 becomes 0 but -0.004 stays -0.004, so a slow backward drift is not cut off.
  return (value * static_cast<float>(sign) > 0.0f && std::fabs(value) < kStopSpeed) ? 0.0f : value;
}

// Only one full turn is taken off or added per call.
float WrapTilt(float angle) {
  if (angle > kTwoPi) return angle - kTwoPi;
  if (angle < -kTwoPi) return angle + kTwoPi;
  return angle;
}

// Null when there is no sound manager, no such channel or no sound on it.
DSSoundBuffer* SpinChannelSound() {
  if (!g_SoundManager) return nullptr;
  DSSoundChannel* ch = g_SoundManager->GetChannel(kSpinChannel);
  return ch && ch->HasSound() ? ch->sound.Get() : nullptr;
}

}  // namespace

// Higher boost keeps more speed per step. Simulate spends one boost before asking, so a drag
// adding 10 to an empty boost gives five steps at 0.98, then 0.95, 0.92, 0.9, 0.85 and from then
// on 0.8.
float SpinFriction(int32_t boost) {
  switch (boost) {
    case 0: return 0.8f;
    case 1: return 0.85f;
    case 2: return 0.9f;
    case 3: return 0.92f;
    case 4: return 0.95f;
    default: return 0.98f;
  }
}

// 0.7 + 4.86|v| capped at 2.5, e.g. v = 0.1 gives about 1.19; the cap is reached near |v| = 0.37.
float SpinSoundRatio(float v) { return std::fmin(0.7f + 1.8f * 2.7f * std::fabs(v), 2.5f); }

// Turns must exceed 10 and 20 for the cooked looks, and 45 (35 for reveal kind 5) for the reveal.
void CLargeTeppan::Reset(CLargeTeppanScene* owner) {
  scene = owner;
  gain = 1.5f;
  look2Threshold = 10;
  look3Threshold = 20;
  target = 26;
  revealThreshold = 45;
  fastRevealThreshold = 35;
  revealed = false;
  revealKind = 0;
  stepsInState = 0;
  SetState(LT_RESET);
  arrowDirty = true;
}

void CLargeTeppan::ShowModels(bool shown) {
  for (CDS_Model* m : {model.current.Get(), model.previous.Get()}) {
    // A model without a mesh stays hidden even when shown is true.
    if (m) m->visible = shown && m->mesh ? 1 : 0;
  }
}

void CLargeTeppan::SetOrientation(const plat::Quaternion& q) {
  model.rotation = model.appliedRotation = model.previousRotation = q;
  for (CDS_Model* m : {model.current.Get(), model.previous.Get()}) {
    if (m) m->UpdateWorldQuat(q);
  }
}

// Sent as event 0 with the given kind and value; nothing is sent without a scene or a listener.
void CLargeTeppan::Notify(int32_t kind, int32_t value) const {
  if (scene && scene->listener) scene->listener->OnGameEvent(0, kind, value, 0);
}

// All three effects start at the centre of ballRect, so that rectangle must have been placed
// first.
void CLargeTeppan::SpawnBursts(uint32_t colour, float growth) const {
  const float cx = ballRect.x + ballRect.w * 0.5f;
  const float cy = ballRect.y + ballRect.h * 0.5f;
  for (int i = 0; i < 3; ++i) SpawnEffect(cx, cy, colour, kBurstLifeMs, 0.8f, 3.6f, growth);
}

// Entering a state zeroes stepsInState and clears the arrow before the setup. A repeat of the
// current state is ignored, except LT_RESET, which always stops the spin and, unless already
// plain, restores the plain look.
void CLargeTeppan::SetState(int32_t n) {
  if (n == state && n != LT_RESET) return;
  stepsInState = 0;
  arrow.Clear();
  state = n;
  switch (n) {
    case LT_RESET:
      ShowModels(true);
      ResetSpin();
      if (appearance != LOOK_PLAIN) SetAppearance(LOOK_PLAIN, 0);
      break;
    case LT_IDLE:
    case LT_OVER:
      ShowModels(true);
      break;
    case LT_PLAY:
      // Direction 0 or 1 at random, that is sign -1 or +1; StartSpin also starts the arrow's
      // blink.
      StartSpin(plat::Rand() % 2);
      ShowModels(true);
      if (scene && !scene->arrowTextures.empty()) {
        arrow.SetTextureFit(scene->arrowTextures.front(), kWhite, true);
      }
      arrow.visible = 1;
      ApplyArrowDirection();
      break;
    // Only the current model gets the colour map, starting fully unblended. Step then raises the
    // blend to 1 over 2 s and slerps from the old orientation to a quarter turn about z over 1 s.
    case LT_SPECIAL: {
      if (CDS_Model* m = model.current.Get()) {
        DSTextureHandle colourMap;
        LoadTextureFile(kFigureColourMap, colourMap, 0, nullptr);
        m->SetSecondTexture(colourMap);
        m->SetTextureBlend(0.0f);
      }
      turnFrom = orientation;
      turnTo = orientation = plat::QuaternionRotationAxis({0.0f, 0.0f, 1.0f}, -kPi / 2.0f);
      blend = STTweenFloat{};
      blend.MoveTo(1.0f, 2000);
      turn = STTweenFloat{};
      turn.MoveTo(1.0f, 1000);
      ShowModels(true);
      break;
    }
    // Step keeps applying whatever blend and turn tweens were last set, while the mesh changes to
    // the third look over 800 ms.
    case LT_FADE:
      ShowModels(true);
      model.ChangeMesh(meshes[LOOK_TWENTY], 800);
      break;
    case LT_HIDDEN:
      ShowModels(false);
      break;
    case LT_PRESENT:
      ShowModels(true);
      // Forced, so ballRect is recomputed before the bursts are placed at its centre.
      PlaceArrow(true);
      PlaySeTimed(SE_POUR, 0, 1000, 500, 0);
      SpawnBursts(0x30FFFFFFu, 3.0f);
      break;
    default:
      break;
  }
}

// The first step after LT_RESET moves straight to LT_IDLE without SetState, so the reset's setup
// is not repeated, and that step is not counted in stepsInState. Every state but special and fade
// runs Simulate, so the spin keeps running down when the play is over or the ball is hidden.
void CLargeTeppan::Step() {
  bool changed = false;
  if (state == LT_RESET) {
    state = LT_IDLE;
    stepsInState = 0;
    arrow.Clear();
    ShowModels(true);
    changed = true;
  }
  if (!changed) ++stepsInState;
  if (state == LT_SPECIAL || state == LT_FADE) {
    if (CDS_Model* m = model.current.Get()) m->SetTextureBlend(blend.GetValue());
    SetOrientation(plat::QuaternionSlerp(turnFrom, turnTo, turn.GetValue()));
  } else {
    Simulate();
  }
  if (arrow.visible) UpdateArrow();
}

void CLargeTeppan::Simulate() {
  if (boost > 0) --boost;
  const bool withSign = spinSpeed * static_cast<float>(sign) > 0.0f;
  // Boost lowers friction only while the spin goes the required way; a standing or backward spin
  // loses a fixed 2 % per step.
  const float f = withSign ? SpinFriction(boost) : 0.98f;
  tiltSpeed = StopNear(tiltSpeed * f, sign);
  spinSpeed = StopNear(spinSpeed * f, sign);

  // The loop starts once when the speed passes kSilentSpeed and its pitch follows the speed each
  // step; it stops once the speed falls back.
  if (std::fabs(spinSpeed) > kSilentSpeed) {
    if (!spinSoundOn) {
      spinSoundOn = true;
      PlaySeLoop(kSpinChannel, SE_SPIN);
    }
    if (DSSoundBuffer* s = SpinChannelSound()) s->SetFrequencyRatio(SpinSoundRatio(spinSpeed));
  } else if (spinSoundOn) {
    spinSoundOn = false;
    StopSoundChannel(kSpinChannel);
  }

  // The tilt axis drifts round in proportion to the tilt speed and is kept within one turn.
  tiltAxis += 0.1f * std::fabs(tiltSpeed);
  if (tiltAxis >= kTwoPi) tiltAxis -= kTwoPi;
  tiltAngle = WrapTilt(tiltAngle + tiltSpeed);

  // Checked before this step's speed is added; moved is cleared only by ResetSpin, so the
  // first-move look comes once per reset.
  if (moved == 0 && std::fabs(spinAngle) >= kFirstMoveAngle) {
    moved = 1;
    UpdateLook();
  }

  spinAngle += spinSpeed;
  drawnAngle = WrapTilt(drawnAngle + spinSpeed);
  // A turn counts only when speed and angle both go the required way. The counted turn is taken
  // off the angle, so excess carries over: with sign 1, 6.0 plus 0.5 gives 6.5, a turn counts and
  // about 0.217 remains. Dragging against the arrow drives the angle the other way, and that
  // deficit must be made up first.
  const bool counted = (spinSpeed > 0.0f && sign == 1 && spinAngle >= kTwoPi) ||
                       (spinSpeed <= 0.0f && sign == -1 && spinAngle <= -kTwoPi);
  if (counted) {
    ++turns;
    UpdateLook();
    Notify(0, 0);
    spinAngle -= static_cast<float>(sign) * kTwoPi;
  }

  // The drawn pose is the base orientation, tilted about an axis in the x-z plane set by tiltAxis,
  // then spun about y by drawnAngle.
  const plat::Quaternion tilt =
      plat::QuaternionRotationAxis({std::cos(tiltAxis), 0.0f, -std::sin(tiltAxis)}, tiltAngle);
  const plat::Quaternion spin = plat::QuaternionRotationAxis({0.0f, 1.0f, 0.0f}, drawnAngle);
  orientation = plat::QuaternionMultiply(plat::QuaternionMultiply(baseOrientation, tilt), spin);
  SetOrientation(orientation);
}

// For 750 ms after a direction change the arrow stands upright and blinks: the blink is cut into
// eighths, even ones white and odd ones clear, four blinks in all. After that it turns once every
// 2.3 s, the other way for direction 0.
void CLargeTeppan::UpdateArrow() {
  uint32_t colour = kWhite;
  if (flipBlink.IsRunning()) {
    const auto eighth = static_cast<int>(flipBlink.GetProgress() * 8.0f);
    colour = (eighth % 2 == 0) ? kWhite : kClearWhite;
    arrowAngle = 0.0f;
  } else {
    if (!arrowTurn.IsRunning()) arrowTurn.Start(kArrowTurnMs);
    arrowAngle = kTwoPi * arrowTurn.GetLoopProgress();
    if (direction == 0) arrowAngle = -arrowAngle;
  }
  arrow.SetColour(colour);
  arrow.SetRotatedQuad(arrowAngle, kArrowScale, kArrowScale, 0.5f, 0.5f);
}

int32_t CLargeTeppan::SectorAt(int32_t x, int32_t y) const {
  const float hw = ballRect.w * 0.5f, hh = ballRect.h * 0.5f;
  const float dx = static_cast<float>(x) - (ballRect.x + hw);
  const float dy = static_cast<float>(y) - (ballRect.y + hh);
  // Offsets are divided by the half sizes, so the tests follow the ellipse inscribed in ballRect.
  const float r = (dx / hw) * (dx / hw) + (dy / hh) * (dy / hh);
  if (r < kInnerRadius2) return 0;
  // Degrees plus 90 put 0 at the top with screen y downward: straight up gives 0 (sector 1), right
  // 90 (sector 2), down 180 (sector 3), left 270 (sector 4).
  auto d = static_cast<int32_t>(std::atan2(dy, dx) * 57.2957763671875f + 90.0f);
  if (d < 0) d += 360;
  if (d < 45 || d >= 315) return 1;
  if (d < 135) return 2;
  if (d < 225) return 3;
  return 4;
}

// Touches count only in LT_PLAY with a non-empty ballRect and inside its inscribed ellipse;
// otherwise hover is false and Drag is not called, so dragStarted and lastSector keep their
// values.
void CLargeTeppan::HandleTouch(int32_t buttons, int32_t x, int32_t y) {
  hover = false;
  if (state == LT_PLAY && ballRect.w > 0.0f && ballRect.h > 0.0f) {
    const float hw = ballRect.w * 0.5f, hh = ballRect.h * 0.5f;
    const float dx = (static_cast<float>(x) - (ballRect.x + hw)) / hw;
    const float dy = (static_cast<float>(y) - (ballRect.y + hh)) / hh;
    hover = IsPointInRect(ballRect, DSPoint{static_cast<float>(x), static_cast<float>(y)}) && dx * dx + dy * dy < 1.0f;
  }
  if (hover) Drag(buttons, x, y);
}

// Only moves between outer sectors count, and the first held touch only records its sector. The
// step is the sector change folded into -2..2: 4 to 1 gives -3 + 4 = 1, 1 to 4 gives 3 - 4 = -1. A
// change of 2, across the ball, never equals sign, so it only costs boost.
void CLargeTeppan::Drag(int32_t buttons, int32_t x, int32_t y) {
  const int32_t sector = SectorAt(x, y);
  if ((buttons & 1) == 0 || sector == 0) return;
  if (!dragStarted) {
    dragStarted = true;
    lastSector = sector;
    return;
  }
  if (sector == lastSector) return;
  int32_t step = sector - lastSector;
  if (step > 2) step -= 4;
  if (step < -2) step += 4;
  lastSector = sector;
  // At the default gain each step with the arrow adds 0.045 speed, clamped to kMaxSpinSpeed either
  // way, ten steps of boost and 0.03 tilt speed.
  if (step == sign) {
    const float s = static_cast<float>(sign);
    spinSpeed = std::fmax(-kMaxSpinSpeed, std::fmin(kMaxSpinSpeed, spinSpeed + s * gain * 0.03f));
    boost += 10;
    tiltSpeed += s * gain * 0.02f;
    return;
  }
  // A drag against the arrow or across the ball wears the low friction down.
  if (boost > 1000) boost -= 10;
  // The cuts add up: 1200 loses 13 in one such move, 60 loses 3 and 5 loses 1, and boost never
  // goes below 0.
  if (boost > 50) boost -= 2;
  if (boost > 0) boost -= 1;
}

// Speeds and the uncounted angle are left alone. The fresh arrowTurn makes UpdateArrow start a new
// revolution from upright once the blink ends.
void CLargeTeppan::StartSpin(int32_t newDirection) {
  direction = newDirection;
  sign = newDirection == 0 ? -1 : 1;
  ApplyArrowDirection();
  arrowAngle = 0.0f;
  flipBlink.Start(kFlipBlinkMs);
  arrowTurn = STTweenTimer{};
}

void CLargeTeppan::FlipDirection() {
  StartSpin(direction == 0 ? 1 : 0);
  spinAngle = 0.0f;
  // The next PlaceArrow call then recomputes ballRect even when not forced.
  arrowDirty = true;
}

void CLargeTeppan::ApplyArrowDirection() {
  sign = direction == 1 ? 1 : -1;
  arrow.SetFlip(direction == 1 ? 1u : 0u);
}

// Projects a square 2.1 world units wide at the current model's position to get ballRect, which
// touch, sectors and bursts all use. Nothing happens without a current model or when neither
// forced nor dirty.
void CLargeTeppan::PlaceArrow(bool forced) {
  CDS_Model* m = model.current.Get();
  if (!m || !(forced || arrowDirty)) return;
  arrowDirty = false;
  const float size[2] = {kBallWorldSize, kBallWorldSize};
  ProjectRectToScreen(m->position, size, ballRect);
  arrow.dest = ballRect;
  arrow.SetRotatedQuad(arrowAngle, kArrowScale, kArrowScale, 0.5f, 0.5f);
  ApplyArrowDirection();
}

// appearance takes the index first, even when an out-of-range index then returns without any
// change. The plain look also resets the spin; the cooked looks play a sound and bursts before the
// mesh change. Only the four object looks with a loaded mesh are revealed, and they also send a
// kind-2 event with revealKind.
void CLargeTeppan::SetAppearance(int32_t index, uint32_t ms) {
  appearance = index;
  switch (index) {
    case LOOK_PLAIN:
      model.ChangeMesh(meshes[LOOK_PLAIN], ms);
      ShowModels(true);
      specialReveal = false;
      ResetSpin();
      return;
    case LOOK_MOVED:
      PlaySeTimed(SE_POUR, 0, 500, 400, 0);
      SpawnBursts(0x38FFFFFFu, 2.0f);
      break;
    case LOOK_TEN:
    case LOOK_TWENTY:
      PlaySeTimed(SE_SIZZLE_BED, 0, 500, 400, 0);
      SpawnBursts(0x10FFFFFFu, 2.5f);
      break;
    default: {
      specialReveal = false;
      if (index < LOOK_GLOBE || index > LOOK_FIGURE || !meshes[static_cast<size_t>(index)]) return;
      PlaySe(SE_OBJECT_REVEALED);
      model.ChangeMesh(meshes[static_cast<size_t>(index)], ms);
      if (index == LOOK_FIGURE) specialReveal = true;
      Notify(2, revealKind);
      ShowModels(true);
      return;
    }
  }
  model.ChangeMesh(meshes[static_cast<size_t>(index)], ms);
  ShowModels(true);
  specialReveal = false;
}

// Runs at the first move and at each counted turn, and does nothing once revealed. At the reveal a
// kind with no object look still sets revealed, freezing the current look. Before it, 11 to 20
// turns give LOOK_TEN, 21 or more LOOK_TWENTY, and otherwise the moved look once the ball has
// moved.
void CLargeTeppan::UpdateLook() {
  if (revealed) return;
  if (turns > revealThreshold || (revealKind == 5 && turns > fastRevealThreshold)) {
    int32_t look = -1;
    switch (revealKind) {
      case 2: look = LOOK_FOOTBALL; break;
      case 3: look = LOOK_MOON; break;
      case 4: look = LOOK_GLOBE; break;
      case 5: look = LOOK_FIGURE; break;
      default: break;
    }
    if (look >= 0 && look != appearance) SetAppearance(look, 1000);
    revealed = true;
    return;
  }
  int32_t look = appearance;
  if (turns > look3Threshold) {
    look = LOOK_TWENTY;
  } else if (turns > look2Threshold) {
    look = LOOK_TEN;
  } else if (moved) {
    look = LOOK_MOVED;
  }
  if (look != appearance) SetAppearance(look, 800);
}

// Clears all motion, the turn count and the first-move flag and silences the spin channel; the
// look is left as it is.
void CLargeTeppan::ResetSpin() {
  tiltSpeed = spinSpeed = tiltAngle = spinAngle = tiltAxis = drawnAngle = 0.0f;
  boost = 0;
  orientation = baseOrientation = plat::QuaternionIdentity();
  SetOrientation(orientation);
  turns = 0;
  moved = 0;
  spinSoundOn = false;
  StopSoundChannel(kSpinChannel);
}

int32_t CLargeTeppan::GetRevealGrade() const { return RevealGrade(revealed, revealKind); }
