/*
 * Sprites for a ball's effects on the griddle. A shared base fits a sprite into a rectangle,
 * tweens its scale and colour, and runs a wait timer. Each kind uses these differently: smoke and
 * the hit hint loop an animation while shown, the pop walks a five-step table every 50 ms, and the
 * burnt mark fades in with an 8 s wait.
 */
#include "game/griddle/ball_fx.h"

#include "engine/geometry/colour.h"

namespace {
constexpr uint32_t kSmokeColour = 0xF5FFFFFFu;
constexpr uint32_t kSmokeFrameMs = 60;
constexpr uint32_t kHintFrameMs = 80;
constexpr uint32_t kPopFrameMs = 50;
constexpr uint16_t kPopLastFrame = 4;
constexpr uint32_t kPopStepMs = 50;
constexpr uint32_t kBurntMarkWaitMs = 8000;
constexpr float kPopExtra = 1.3f;

struct PopStep {
  float scale;
  uint32_t colour;
};
constexpr PopStep kPopSteps[] = {
    {0.6f, kWhite}, {0.9f, kWhite}, {1.0f, 0xFFFFFF80u}, {1.2f, 0x80FF8040u}, {1.25f, 0x40C85000u},
};
constexpr int32_t kPopStepCount = 5;
}  // namespace

void FIT3D_Spr::ShowFrame(const DSTextureHandle& frame) {
  SetTexture(frame);
  if (FitToTexture(1)) SetUV(src);
  CDS_AnimeSpr::dirty = 1;
}

void FIT3D_Spr::Reset() {
  SetQuad(DSRect{});
  dest = DSRect{};
  SetTarget(targetColour, 0.0f, 0.0f, 0.0f, 0.0f);
  active = 0;
  wait = STFrameTimer{};
}

void FIT3D_Spr::FitToRect(const DSRect& r, float s) {
  dest.w = s * r.w;
  dest.h = s * r.h;
  // Centres the scaled rectangle: r 100 wide at s 1.3 gives 130, starting 15 left of r.x.
  SetTarget(targetColour, r.x + (r.w - dest.w) / 2, r.y + (r.h - dest.h) / 2, targetScale, 0.0f);
}

void FIT3D_Spr::Tween(float scale0, uint32_t colour0, float scale1, uint32_t colour1, float ms, float delay) {
  targetScale = scale1;
  targetColour = colour1;
  // The motion starts at scale0 as a ratio of scale1; a zero end scale starts at ratio 0 instead
  // of dividing by zero.
  StartMotion(delay, ms, 0.0f, 0.0f, scale1 == 0.0f ? 0.0f : scale0 / scale1, 0.0f);
  startScale = scale0;
  startColour = colour0;
  visible = 1;
}

void FIT3D_Spr::StartWait(uint32_t ms) {
  wait = STFrameTimer{};
  wait.wait = ms;
}

void FIT3D_Spr::StepTimers(float dtMs) {
  const bool waiting = wait.wait != 0;
  // The end of the wait reaches OnWaitOver only if a wait was set before this tick and the sprite
  // is still shown.
  if (wait.Tick() && waiting && active) OnWaitOver();
  Update(dtMs);
  // Once the sprite is hidden and the hide tween is over, the frame animation stops.
  if (!active && !CDS_AnimeObj::IsActive() && playing) Stop();
}

// Fades in at the frame rate given and stays for ms; hidden, it fades out while growing to
// hideScale. A second show while shown only restarts the wait.
void FIT3D_Spr::ShowLooping(bool on, uint32_t ms, uint32_t frameMs, uint32_t shownColour, float hideScale) {
  if (on) {
    if (!active) {
      frameElapsed = 0;
      Play(frameMs);
      Tween(0.0f, kClearWhite, 1.0f, shownColour, 200.0f);
    }
    active = 1;
    StartWait(ms);
    return;
  }
  if (!active) {
    wait = STFrameTimer{};
    return;
  }
  active = 0;
  Tween(1.0f, kWhite, hideScale, kClearWhite, 400.0f);
}

void SMOKE_Spr::Show(bool on, uint32_t ms) { ShowLooping(on, ms, kSmokeFrameMs, kSmokeColour, 1.2f); }

void REDHIT_Spr::Show(bool on, uint32_t ms) { ShowLooping(on, ms, kHintFrameMs, kWhite, 1.0f); }

void BOM_Spr::FitToRect(const DSRect& r, float s) { FIT3D_Spr::FitToRect(r, s * kPopExtra); }

void BOM_Spr::Show(bool on) {
  if (on) {
    SetColour(kWhite);
    step = 0;
    frameElapsed = 0;
    Play(kPopFrameMs);
    stopFrame = kPopLastFrame;
    active = 1;
    visible = 1;
    return;
  }
  step = 0;
  Stop();
  Idle();
  // Hiding goes at once to scale 0 and clear, where the sprite stands.
  SetTarget(kClearWhite, targetX, targetY, 0.0f, 0.0f);
  Apply();
  active = 0;
}

void BOM_Spr::Step() {
  const bool due = wait.Tick();
  Update(static_cast<float>(kStepMs));
  if (!active || !due) return;
  // Each 50 ms wait applies the next table entry, growing and tinting the pop; the due tick after
  // the fifth entry hides it.
  if (step >= kPopStepCount) {
    Show(false);
    return;
  }
  const PopStep& s = kPopSteps[step];
  SetTarget(s.colour, targetX, targetY, s.scale, 0.0f);
  Apply();
  step += 1;
  wait.wait = kPopStepMs;
}

void KOGE_Spr::Show(bool on) {
  if (on) {
    if (!active) {
      step = 0;
      pivotX = pivotY = 0.5f;
      Tween(0.0f, kClearWhite, 1.0f, kWhite, 500.0f);
      // Only the first show starts the 500 ms fade-in and the 8 s wait; later shows leave both
      // running.
      StartWait(kBurntMarkWaitMs);
    }
    active = 1;
    return;
  }
  if (!active) {
    wait = STFrameTimer{};
    return;
  }
  active = 0;
  Tween(1.0f, kWhite, 0.8f, kClearWhite, 600.0f);
}

void KOGE_Spr::SetPicture(const DSTextureHandle& texture) {
  SetTexture(texture);
  if (FitToTexture(1)) SetUV(src);
  SetColour(kWhite);
}
