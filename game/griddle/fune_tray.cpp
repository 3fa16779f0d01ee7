/*
 * Sends served balls flying into one of two trays and swaps the trays when one is full.
 * AddServedBall fills the receiving tray; at six it sets swapping, empties the other tray and
 * parks it behind, and Update calls Swap once the sixth flight has landed. Swap slides the full
 * tray off with a picture burst while the parked one slides in. Each tray steps its moves in fixed
 * steps and reprojects its screen rectangle only when that rectangle is marked dirty. Init must
 * run before the other calls.
 */
#include "game/griddle/fune_tray.h"

#include <cmath>
#include <numbers>

#include "engine/geometry/colour.h"
#include "engine/geometry/projection.h"
#include "engine/module/frame_timer.h"
#include "engine/module/module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_pack.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/d3d_types.h"
#include "platform/gfx/gl_device.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Home is where balls are received; parked is 9 units further along -z, where the next tray waits;
// gone is 4.2 units along +x, where trays leave to.
constexpr float kTrayHome[3] = {10.0f, 0.0f, -1.45f};
constexpr float kTrayParked[3] = {10.0f, 0.0f, -10.45f};
constexpr float kTrayGone[3] = {14.2f, 0.0f, -1.45f};
constexpr float kTrayShowFrom[3] = {14.0f, 0.0f, -1.45f};
// Place offsets from the tray, filled in index order: columns at x = ±0.75, rows at z = 1.5, 0 and
// -1.5.
constexpr float kPlaces[kTrayBalls][3] = {
    {-0.75f, 0.8f, 1.5f}, {0.75f, 0.8f, 1.5f}, {-0.75f, 0.8f, 0.0f},
    {0.75f, 0.8f, 0.0f},  {-0.75f, 0.8f, -1.5f}, {0.75f, 0.8f, -1.5f},
};
constexpr float kTrayMeshScale = 45.1f;
constexpr float kBallMeshScale = 50.0f;
constexpr float kBallStartDelayMs = 150.0f;
constexpr uint32_t kBurstWaitMs = 2000;
// The tray's touch rectangle: the extent of its six balls in world units.
constexpr float kTrayTouchSize[2] = {3.5f, 5.0f};
constexpr float kTrayRectLift = 1.6f;

void LoadScaledMesh(const char* name, float scale, DSMeshHandle& out) {
  LoadMeshFile(name, out);
  if (out && out->root) out->scale = plat::MatrixScaling(scale, scale, scale);
}

// rs.lighting mirrors the device's lighting state, so the device is only called when that state
// changes.
void SetLightOff(DSRenderState& rs) {
  if (rs.lighting == 0) return;
  rs.lighting = 0;
  rs.device->SetRenderState(plat::D3DRS_LIGHTING, 0);
}

void MoveTray(CFuneTray& t, const float from[3], const float to[3], float delayMs, float ms) {
  for (int i = 0; i < 3; ++i) t.tray.targetPosition[i] = to[i];
  t.tray.targetValue = 1.0f;
  t.tray.StartMoveDelayed(from, delayMs, ms, 1.0f);
}
}  // namespace

// k = (1 - cos πt) / 2 eases from 0 to 1, and the sine terms vanish at both ends. At t = 0.5 the
// ball is halfway, 3 units up and 2 further along z, at 1.3 times the halfway value.
void CFUNEKuru::Interpolate(float t, float outPosition[3], float* outValue) {
  const float a = t * kPi;
  const float k = 0.5f - 0.5f * std::cos(a);
  for (int i = 0; i < 3; ++i) outPosition[i] = startPosition[i] + (targetPosition[i] - startPosition[i]) * k;
  outPosition[1] += 3.0f * std::sin(a);
  outPosition[2] += 2.0f * std::sin(a);
  *outValue = (startValue + (targetValue - startValue) * k) * (1.0f + 0.3f * std::sin(a));
}

// Clearing active stops the wait from firing again; the sprite then fades to clear over 400 ms at
// its present scale.
void CFuneBurstSpr::OnWaitOver() {
  active = 0;
  Tween(targetScale, kWhite, targetScale, kClearWhite, 400.0f);
}

void CFuneTray::Empty() {
  for (CFUNEKuru& b : balls) b.clock.Idle();
  count = 0;
}

// Target and position are both written, so the tray and its balls jump there without a move.
void CFuneTray::ParkAt(const float position[3]) {
  for (int i = 0; i < 3; ++i) {
    tray.targetPosition[i] = position[i];
    tray.position[i] = position[i];
  }
  tray.dirty = MODEL_DIRTY_ALL;
  for (uint32_t b = 0; b < kTrayBalls; ++b) {
    for (int i = 0; i < 3; ++i) {
      balls[b].targetPosition[i] = position[i] + kPlaces[b][i];
      balls[b].position[i] = balls[b].targetPosition[i];
    }
    balls[b].dirty = MODEL_DIRTY_ALL;
  }
  rectDirty = 1;
}

// For a projected 200 × 300 rectangle, the sprite area is 206 × 205.5, offset by (+4, +41.25) from
// the corner left after the 10 px shift.
void CFuneTray::UpdateScreenRect(bool force) {
  if (!force && !rectDirty) return;
  rectDirty = 0;
  const float at[3] = {tray.position[0], tray.position[1] + kTrayRectLift, tray.position[2]};
  ProjectRectToScreen(at, kTrayTouchSize, screenRect);
  screenRect.x -= 10.0f;
  const float w = screenRect.w * 1.03f, h = screenRect.h * 0.685f;
  spriteArea = DSRect{screenRect.x + (screenRect.w - w) / 2 + 7.0f, screenRect.y + (screenRect.h - h) / 2 - 6.0f, w, h};
  for (CFuneBurstSpr& s : sprites) s.FitToRect(spriteArea, 1.0f);
}

void CFuneTray::ShowBurst(int32_t kind, uint32_t ms) {
  // Updating with no elapsed time brings the position up to date, so the projection uses where the
  // tray stands now.
  tray.UpdateMove(0.0f);
  UpdateScreenRect(true);
  // All sprites are cleared first, so kinds other than 1 and 2 only hide an earlier burst.
  for (CFuneBurstSpr& s : sprites) {
    s.Stop();
    s.Idle();
    s.active = 0;
    s.SetTarget(kClearWhite, s.targetX, s.targetY, 1.0f, 0.0f);
    s.Apply();
  }
  const float f = static_cast<float>(ms);
  auto show = [&](int i, float fromScale, float ms2, float delay) {
    sprites[i].active = 1;
    sprites[i].StartWait(kBurstWaitMs);
    sprites[i].Tween(fromScale, kClearWhite, 1.0f, kWhite, ms2, delay);
  };
  // With ms = 300, as Swap passes it: sprite 0 grows in 150 ms, and sprites 1 and 2 shrink into
  // place over 300 ms, starting after 150 ms and 225 ms.
  if (kind == 1) {
    show(0, 0.2f, f / 2, 0.0f);
    sprites[1].pivotX = 0.2f;
    sprites[1].pivotY = 0.8f;
    show(1, 1.6f, f, f / 2);
    show(2, 1.4f, f, 3 * f / 4);
  } else if (kind == 2) {
    for (int i = 0; i < 3; ++i) show(i, 1.0f, 10.0f, 0.0f);
    show(3, 1.0f, f, 0.0f);
    show(4, 1.0f, f, f / 2);
  }
}

// Both trays start at home, but because their clocks are idle and no swap is pending, only the
// receiving one is drawn.
void CFuneTrayHolder::Init(CModule* owner) {
  listener = owner;
  LoadScaledMesh(".\\data\\MeshN\\fune.x", kTrayMeshScale, trayMesh);
  LoadScaledMesh(".\\data\\MeshN\\kurumaru_normal_B.x", kBallMeshScale, ballMesh);
  receiving = 0;
  other = 1;
  for (CFuneTray& t : trays) TrayInit(t);
  Other().Empty();
  std::vector<DSTextureHandle> pictures;
  LoadTextureSeries(pictures, ".\\data\\img\\KIC112_%03d.png", kTrayBurstSprites);
  for (CFuneTray& t : trays) {
    for (int i = 0; i < kTrayBurstSprites; ++i) {
      t.sprites[i].ShowFrame(GetHandleAt(pictures, i));
      t.sprites[i].dest.w = t.sprites[i].src.w;
      t.sprites[i].dest.h = t.sprites[i].src.h;
    }
    t.tray.clock.Idle();
  }
  swapping = 0;
  shown = 1;
}

void CFuneTrayHolder::TrayInit(CFuneTray& t) {
  for (CFuneBurstSpr& s : t.sprites) s.Reset();
  t.accumulator = 0.0f;
  t.rectDirty = 1;
  const DSModelParam trayRow{0, 1, {kTrayHome[0], kTrayHome[1], kTrayHome[2]}, {0, 0, 0}, {1, 1, 1}, 0, nullptr};
  t.tray.Setup(trayRow);
  for (int i = 0; i < 3; ++i) t.tray.targetPosition[i] = kTrayHome[i];
  t.tray.targetValue = 1.0f;
  t.tray.SetMesh(trayMesh);
  for (uint32_t b = 0; b < kTrayBalls; ++b) {
    CFUNEKuru& ball = t.balls[b];
    const DSModelParam row{0, 1, {kPlaces[b][0], kPlaces[b][1], kPlaces[b][2]}, {0, 0, 0}, {1, 1, 1}, 0, nullptr};
    ball.Setup(row);
    ball.SetMesh(ballMesh);
    for (int i = 0; i < 3; ++i) {
      ball.targetPosition[i] = kTrayHome[i] + kPlaces[b][i];
      ball.position[i] = ball.targetPosition[i];
    }
    ball.targetValue = 1.0f;
  }
  t.count = 0;
}

void CFuneTrayHolder::Raise(int32_t kind) {
  if (listener) listener->OnGameEvent(0, kind, 0, 0);
}

// Flight time is 200 ms plus 15 ms per unit of flat distance to the tray. A hole 12 units across
// and 5 along z gives 395 ms. count grows at launch, so balls still in flight are drawn.
void CFuneTrayHolder::AddBall(CFuneTray& t, const float p[3], float size) {
  if (t.count >= kTrayBalls) t.Empty();
  CFUNEKuru& ball = t.balls[t.count];
  const float dx = p[0] - t.tray.targetPosition[0], dz = p[2] - t.tray.targetPosition[2];
  const float ms = std::trunc(200.0f + 15.0f * std::sqrt(dx * dx + dz * dz));
  ball.StartMoveDelayed(p, kBallStartDelayMs, ms, size / kBallMeshScale);
  ball.UpdateMove(0.0f);
  PlaySeTimed(SE_BALL_IN_TRAY, 200, 0, 0, 0);
  t.count += 1;
}

// If the parked tray is already full, Swap runs now and the ball goes to the newly receiving tray,
// which AddBall empties first.
void CFuneTrayHolder::AddServedBall(const float p[3], float size) {
  if (swapping) {
    if (Other().count >= kTrayBalls) {
      Swap();
    } else {
      AddBall(Other(), p, size);
    }
    if (swapping) return;
  }
  AddBall(Receiving(), p, size);
  if (Receiving().count >= kTrayBalls) {
    swapping = 1;
    Other().Empty();
    Other().ParkAt(kTrayParked);
  }
}

// The next tray starts moving at 2300 ms, just as the full one has gone after its 2000 ms wait and
// 300 ms slide.
void CFuneTrayHolder::Swap() {
  std::swap(receiving, other);
  swapping = 0;
  Raise(TRAY_EVENT_REPLACED);
  CFuneTray& full = Other();
  MoveTray(full, kTrayHome, kTrayGone, 2000.0f, 300.0f);
  full.ShowBurst(1, 300);
  PlaySeTimed(SE_TRAY_LEAVES, 2000, 0, 0, 0);
  CFuneTray& next = Receiving();
  MoveTray(next, kTrayParked, kTrayHome, 2300.0f, 250.0f);
  next.ShowBurst(0, 0);
}

void CFuneTrayHolder::Update(float dtMs) {
  if (swapping && !Receiving().balls[kTrayBalls - 1].clock.IsActive()) Swap();
  UpdateTray(Other(), dtMs);
  UpdateTray(Receiving(), dtMs);
}

void CFuneTrayHolder::UpdateTray(CFuneTray& t, float dtMs) {
  // Moves run in fixed kStepMsF steps and the remainder carries over; the strict test leaves
  // exactly one step's worth for the next call.
  t.accumulator += dtMs;
  while (t.accumulator > kStepMsF) {
    t.accumulator -= kStepMsF;
    // While the tray moves, flying balls aim at the moved places and landed balls are snapped onto
    // them.
    if (t.tray.clock.IsActive()) {
      t.tray.UpdateMove(kStepMsF);
      t.rectDirty = 1;
      for (uint32_t b = 0; b < kTrayBalls; ++b) {
        CFUNEKuru& ball = t.balls[b];
        for (int i = 0; i < 3; ++i) ball.targetPosition[i] = t.tray.position[i] + kPlaces[b][i];
        // A landed ball rides with its tray.
        if (!ball.clock.IsActive()) {
          for (int i = 0; i < 3; ++i) ball.position[i] = ball.targetPosition[i];
          ball.dirty |= MODEL_DIRTY_POSITION;
        }
      }
    }
    for (CFUNEKuru& ball : t.balls) ball.UpdateMove(kStepMsF);
  }
  // Burst sprites use the real elapsed time, not the fixed steps.
  for (CFuneBurstSpr& s : t.sprites) s.StepTimers(dtMs);
}

bool CFuneTrayHolder::TrayDrawn(uint32_t index) const {
  return index == receiving || swapping || trays[index].tray.clock.IsActive();
}

// While the other tray is moving, only touches on it count.
void CFuneTrayHolder::HandleTouch(const DSPoint& point) {
  if (Other().tray.clock.IsActive()) {
    if (IsPointInRect(Other().screenRect, point)) Raise(TRAY_EVENT_LEAVING_TOUCHED);
    return;
  }
  Receiving().UpdateScreenRect(true);
  if (IsPointInRect(Receiving().screenRect, point)) Raise(TRAY_EVENT_RECEIVING_TOUCHED);
}

// This works only during the leaving tray's start delay. With under 1000 ms of delay left, the
// leaving tray is pushed back to 1000 ms and the incoming tray to 1300 ms, which keeps Swap's 300
// ms gap; for example, an elapsed of -400 becomes -1000.
bool CFuneTrayHolder::CanHoldLeavingTray() {
  CFuneTray& leaving = Other();
  if (!leaving.InStartDelay()) return false;
  if (-leaving.tray.clock.elapsed > 1000.0f) return true;
  leaving.tray.clock.elapsed = -1000.0f;
  CFuneTray& incoming = Receiving();
  if (incoming.tray.clock.IsActive()) incoming.tray.clock.elapsed = -1300.0f;
  return true;
}

void CFuneTrayHolder::DrawModels(DSRenderState& rs) {
  SetLightOff(rs);
  for (uint32_t i : {other, receiving}) {
    if (!TrayDrawn(i)) continue;
    CFuneTray& t = trays[i];
    t.tray.Draw();
    for (uint32_t b = 0; b < t.count && b < kTrayBalls; ++b) t.balls[b].Draw();
  }
}

void CFuneTrayHolder::DrawSprites() {
  for (uint32_t i : {other, receiving}) {
    if (!TrayDrawn(i)) continue;
    CFuneTray& t = trays[i];
    t.UpdateScreenRect(false);
    for (const CFuneBurstSpr& s : t.sprites)
      if (s.texture && s.visible) s.Draw();
  }
}

// swapping is cleared on every call. Only the receiving tray moves, and without animation the move
// takes 1 ms.
void CFuneTrayHolder::SetShown(bool show, bool animate) {
  swapping = 0;
  if (static_cast<bool>(shown) == show) return;
  shown = show ? 1 : 0;
  if (show) {
    MoveTray(Receiving(), kTrayShowFrom, kTrayHome, animate ? 400.0f : 0.0f, animate ? 600.0f : 1.0f);
  } else {
    MoveTray(Receiving(), kTrayHome, kTrayGone, 0.0f, animate ? 600.0f : 1.0f);
  }
}
