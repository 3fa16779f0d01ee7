/*
 * Tool icons that walk a queue of trail points. AddPoint queues a point, placing a hidden icon
 * near it at once. Update, called each frame, runs the follow, linger, fade and hidden states in
 * turn: it moves to each point after the last move ends, waits the linger time after the final
 * point, then fades alpha out and hides. Subclasses react through OnMode, called before a mode
 * changes, and through OnTick, called when the frame timer fires.
 */
#include "game/griddle/anime_icon.h"

#include <cmath>
#include <numbers>

#include "engine/geometry/colour.h"
#include "engine/texture/texture_loader.h"

namespace {
constexpr size_t kTrailLimit = 50;
constexpr uint32_t kAlphaInMsPerUnit = 150;
constexpr uint32_t kAlphaOutMsPerUnit = 200;
constexpr float kPickAngle = 0.56548673f;
constexpr int32_t kPourTicks = 10;
constexpr int32_t kBrushPhases = 16;
constexpr float kBrushSwing = 0.17453292f;  // 10 degrees

// Maps alpha 0..1 to a white of that alpha byte, truncated, so 0.5 gives 127.
uint32_t AlphaColour(float a) { return AlphaWhite(static_cast<uint32_t>(std::trunc(a * 255.0f))); }
}  // namespace

HXAnimeIcon::HXAnimeIcon() {
  alpha.current = alpha.target = 1.0f;
}

void HXAnimeIcon::SetVertexAlpha(uint32_t colour) {
  // The tween re-applies its colour each update: it carries the fade too.
  targetColour = startColour = colour;
  SetColour(colour);
}

DSPoint HXAnimeIcon::Where() const {
  DSPoint p;
  float s, a;
  uint32_t c;
  Interpolate(t, p, s, a, c);
  return DSPoint{p.x - parentX, p.y - parentY};
}

void HXAnimeIcon::StandStill() {
  const DSPoint here = Where();
  Idle();
  SetTarget(targetColour, here.x, here.y, 1.0f, targetAngle);
}

void HXAnimeIcon::SetupIcon(const DSTextureHandle& picture, float sizeFactor, uint32_t lingerMs, size_t capacity) {
  SetTexture(picture);
  float w = 0, h = 0;
  if (GetTextureSize(w, h)) {
    FitToTexture(1);
    SetUV(src);
    dest.w = w * sizeFactor;
    dest.h = h * sizeFactor;
  }
  linger = lingerMs;
  trail.reserve(capacity);
  visible = 1;
  Hide();
}

void HXAnimeIcon::AddPoint(const DSPoint& p, uint32_t hiddenMs, uint32_t shownMs) {
  // Points are dropped once 51 are queued, so a long drag cannot grow the trail without end.
  if (trail.size() > kTrailLimit) return;
  const bool hidden = mode == ICON_HIDDEN;
  if (trail.empty()) trailTimer = STTweenTimer();
  if (alpha.target != 1.0f) alpha.MoveTo(1.0f, kAlphaInMsPerUnit);
  if (jumping && IsMoving()) {
    // The jump ends at once where it was going.
    Idle();
    // Setting t to the motion's end (0 when it runs reversed) and re-targeting there snaps the
    // icon to the jump's destination.
    t = reverse ? 0.0f : 1.0f;
    StandStill();
    Apply();
  }
  const float qx = p.x + pointOffsetX, qy = p.y + pointOffsetY;
  if (hidden) {
    Idle();
    // A hidden icon first appears offset by appearX and appearY from the point; its first queued
    // move, flagged as a jump, carries it there.
    SetTarget(targetColour, qx + appearX, qy + appearY, 1.0f, targetAngle);
    Apply();
    trail.push_back({qx, qy, hiddenMs, 1});
  } else {
    trail.push_back({qx, qy, shownMs, 0});
  }
  SetMode(ICON_FOLLOW);
}

void HXAnimeIcon::Update() {
  if (tick.Tick()) OnTick();
  CDS_AnimeSpr::Update(static_cast<float>(tick.lastDelta));
  if (alpha.timer.IsRunning()) SetVertexAlpha(AlphaColour(alpha.GetValue()));
  // While the linger timer runs, the mode does not advance; the linger state is left only once the
  // timer has finished.
  if (trailTimer.IsRunning()) {
    trailTimer.GetProgress();
    if (trailTimer.IsRunning()) return;
  }
  switch (mode) {
    case ICON_FADE:
      if (!alpha.timer.IsRunning()) {
        OnMode(ICON_HIDDEN);
        mode = ICON_HIDDEN;
      }
      break;
    case ICON_LINGER:
      // Starts the fade-out; FADE then waits for the alpha tween to end before hiding.
      if (alpha.target != 0.0f) alpha.MoveTo(0.0f, kAlphaOutMsPerUnit);
      if (mode != ICON_FADE) OnMode(ICON_FADE);
      mode = ICON_FADE;
      break;
    case ICON_FOLLOW: {
      if (IsMoving()) break;
      HXTrailPoint next{};
      if (!PopPoint(next)) {
        trailTimer.Start(linger);
        SetMode(ICON_LINGER);
        break;
      }
      // Re-targeting at the current spot makes the move relative. For example, standing at (100,
      // 40) and popping (130, 40) moves by (30, 0) over that point's ms.
      StandStill();
      jumping = next.jump ? 1 : 0;
      const DSPoint here = Where();
      MoveToAndRun(static_cast<float>(next.ms), next.x - here.x, next.y - here.y, 1.0f, 0.0f);
      break;
    }
    default:
      break;
  }
}

void HXAnimeIcon::Hide() {
  alpha.MoveTo(0.0f, 0);
  SetVertexAlpha(kClearWhite);
  if (mode != ICON_HIDDEN) OnMode(ICON_HIDDEN);
  mode = ICON_HIDDEN;
  jumping = 0;
}

void HXAnimeIcon::SetMode(uint32_t m) {
  if (m != mode) OnMode(m);
  mode = m;
}

bool HXAnimeIcon::PopPoint(HXTrailPoint& out) {
  if (trail.empty()) return false;
  out = trail.front();
  trail.erase(trail.begin());
  return true;
}

void PICKCus::Init() {
  DSTextureHandle picture;
  LoadTextureFile(".\\data\\img\\KIC015_000.png", picture, 0, nullptr);
  pivotX = 0.5f;
  pivotY = 0.99f;
  targetAngle = startAngle = kPickAngle;
  SetupIcon(picture, 1.0f, 150, 100);
  pointOffsetX = -dest.w * 0.5f;
  pointOffsetY = -dest.h * 0.99f;
  appearX = appearY = 0.0f;
}

void PICKCus::OnMode(uint32_t m) {
  if (m != ICON_FADE) return;
  StandStill();
  MoveTo(50.0f, 0.0f, 0.0f, 1.0f, 0.0f);
}

void DASICup::Init() {
  LoadTextureSeries(frames, ".\\data\\imgA\\KIC019_%03d.png", 2);
  SetupIcon(GetHandleAt(frames, 0), 0.6f, 600, 50);
  float w = 0, h = 0;
  GetTextureSize(w, h);
  flags = kFrameKeepSize;
  pointOffsetX = 0.0f;
  pointOffsetY = -h * 0.4f;
  appearX = 10.0f;
  appearY = -30.0f;
}

void DASICup::OnMode(uint32_t m) {
  if (m == ICON_FOLLOW) following = 1;
  if (m != ICON_FADE) return;
  pourCounter = 0;
  following = 0;
  StandStill();
  MoveToAndRun(200.0f, 40.0f, -20.0f, 1.0f, 0.0f);
}

void DASICup::OnTick() {
  // The counter climbs one per tick while following, up to 10, and sinks one per tick otherwise;
  // the cup tilts to frame 1 only at 10.
  pourCounter = following ? std::min(pourCounter + 1, kPourTicks) : std::max(pourCounter - 1, 0);
  // The lift-off resets the counter at once: the cup rights itself at the next tick.
  const bool pouring = pourCounter >= kPourTicks;
  if (pouring == static_cast<bool>(tilted)) return;
  tilted = pouring ? 1 : 0;
  SetFrame(pouring ? 1 : 0);
}

void ABURAHiki::Init() {
  DSTextureHandle picture;
  LoadTextureFile(".\\data\\img\\KIC018_000.png", picture, 0, nullptr);
  pivotX = 0.5f;
  pivotY = -0.2f;
  SetupIcon(picture, 1.0f, 1500, 50);
  pointOffsetX = -dest.w * 0.5f;
  pointOffsetY = -dest.h * 0.77f;
  appearX = 0.0f;
  appearY = -50.0f;
}

void ABURAHiki::OnMode(uint32_t m) {
  if (m == ICON_FOLLOW && !brushing) {
    brushing = 1;
    phase = 0;
  }
  if (m == ICON_FADE) brushing = 0;
}

void ABURAHiki::OnTick() {
  if (!brushing || IsMoving()) return;
  // Swings only while standing still. Phase 4 of 16 gives sin(π/2) × 10°, the full swing, and
  // phase 8 gives 0.
  phase = (phase + 1) % kBrushPhases;
  targetAngle = startAngle =
      std::sin(static_cast<float>(phase) * 0.0625f * 2.0f * std::numbers::pi_v<float>) * kBrushSwing;
  Apply();
}
