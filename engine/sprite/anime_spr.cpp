#include "engine/sprite/anime_spr.h"

#include "engine/geometry/colour.h"

namespace {

bool HasAlpha(uint32_t colour) { return (colour >> 24) != 0; }

}  // namespace

CDS_AnimeSpr::CDS_AnimeSpr() { CDS_Sprite::Clear(); }

// The frames go before the sprite's own texture.
CDS_AnimeSpr::~CDS_AnimeSpr() { frames.clear(); }

void CDS_AnimeSpr::ShowFrame(const DSTextureHandle& frame) {
  SetTexture(frame);
  FitToTexture((flags & kFrameKeepSize) ? 1 : 3);
  if (flags & (kFrameMirrorX | kFrameMirrorY)) {
    SetFlip(((flags & kFrameMirrorX) ? 1u : 0u) | ((flags & kFrameMirrorY) ? 2u : 0u));
  }
  dirty = 1;
}

void CDS_AnimeSpr::Interpolate(float at, DSPoint& position, float& scale, float& angle, uint32_t& colour) const {
  position.x = parentX + startX + (targetX - startX) * at;
  position.y = parentY + startY + (targetY - startY) * at;
  scale = startScale + (targetScale - startScale) * at;
  angle = startAngle + (targetAngle - startAngle) * at;
  colour = startColour == targetColour ? targetColour : LerpColor(at, startColour, targetColour);
  colour = ModulateColor(colour, parentColour);
}

bool CDS_AnimeSpr::SetupFromDef(const DSSpriteDef& row) {
  const bool ok = CDS_Sprite::SetupFromDef(row);
  SetTarget(row.colour, static_cast<float>(row.x), static_cast<float>(row.y), 1.0f, 0.0f);
  opaque = HasAlpha(row.colour) ? 1 : 0;
  return ok;
}

void CDS_AnimeSpr::SetTarget(uint32_t colour, float x, float y, float scale, float angle) {
  targetColour = colour;
  targetX = x;
  targetY = y;
  targetScale = scale;
  targetAngle = angle;
  if (!IsActive()) {
    startColour = colour;
    startX = x;
    startY = y;
    startScale = scale;
    startAngle = angle;
  }
  dirty = 1;
  t = 1.0f;
}

void CDS_AnimeSpr::Offset(float dx, float dy, float scaleFactor, float angleFactor) {
  targetX += dx;
  targetY += dy;
  targetScale *= scaleFactor;
  targetAngle *= angleFactor;
  startX = targetX;
  startY = targetY;
  startScale = targetScale;
  startAngle = targetAngle;
  startColour = targetColour = kWhite;
  dirty = 1;
  t = 1.0f;
}

void CDS_AnimeSpr::StartMotion(float delay, float ms, float dx, float dy, float scaleFactor, float angleDelta) {
  startX = targetX + dx;
  startY = targetY + dy;
  startScale = targetScale * scaleFactor;
  startAngle = targetAngle + angleDelta;
  reverse = 0;
  elapsed = -delay;
  duration = ms;
  t = 1.0f;
  if (delay == 0.0f && ms == 0.0f) {
    // Nothing to tween: shows at its target on the next update.
    visible = 1;
    dirty = 1;
  }
}

void CDS_AnimeSpr::MoveTo(float ms, float dx, float dy, float scaleFactor, float angleDelta) {
  StartMotion(0.0f, ms, dx, dy, scaleFactor, angleDelta);
}

void CDS_AnimeSpr::MoveToAndRun(float ms, float dx, float dy, float scaleFactor, float angleDelta) {
  MoveToAndRunMode(0.0f, ms, dx, dy, scaleFactor, angleDelta);
}

void CDS_AnimeSpr::MoveToAndRunMode(float delay, float ms, float dx, float dy, float scaleFactor, float angleDelta) {
  StartMotion(delay, ms, dx, dy, scaleFactor, angleDelta);
  reverse = 1;
}

void CDS_AnimeSpr::Update(float dt) {
  if (visible) CDS_PatAnime::Advance(dt);
  if (!IsActive()) {
    if (dirty) Apply();
    dirty = 0;
    return;
  }
  dirty = 0;
  t = CDS_AnimeObj::Advance(dt);
  // A sprite hidden at set-up appears once its motion starts (or has already ended).
  if (!visible && elapsed >= 0.0f) visible = 1;
  Apply();
}

void CDS_AnimeSpr::Apply() {
  DSPoint position;
  float scale, angle;
  uint32_t colour;
  Interpolate(t, position, scale, angle, colour);
  const DSRect resting = dest;
  dest.x = position.x;
  dest.y = position.y;
  if (angle == 0.0f) {
    SetScaledQuad(scale, scale, pivotX, pivotY);
  } else {
    SetRotatedQuad(angle, scale, scale, pivotX, pivotY);
  }
  dest = resting;
  opaque = HasAlpha(colour) ? 1 : 0;
  SetColour(colour);
}
