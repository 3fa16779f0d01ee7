#include "engine/model/anime_model.h"

void CDS_AnimeModel::Interpolate(float t, float outPosition[3], float* outValue) {
  for (int i = 0; i < 3; ++i) outPosition[i] = startPosition[i] + (targetPosition[i] - startPosition[i]) * t;
  *outValue = startValue + (targetValue - startValue) * t;
}

void CDS_AnimeModel::StartMove(const float start[3], float durationMs, float value0) {
  StartMoveDelayed(start, 0.0f, durationMs, value0);
}

void CDS_AnimeModel::StartMoveDelayed(const float start[3], float delayMs, float durationMs, float value0) {
  for (int i = 0; i < 3; ++i) startPosition[i] = start[i];
  startValue = value0;
  clock.reverse = 0;
  clock.elapsed = -delayMs;
  clock.duration = durationMs;
}

void CDS_AnimeModel::UpdateMove(float dtMs) {
  if (!clock.IsActive()) return;
  const float t = clock.Advance(dtMs);
  float p[3];
  float value = 0.0f;
  Interpolate(t, p, &value);
  for (int i = 0; i < 3; ++i) {
    position[i] = p[i];
    scale[i] = value;
  }
  dirty = MODEL_DIRTY_ALL;  // the scale lives in the rotation part of the world matrix
  if (reserved & 1u) UpdateWorldQuat(plat::QuaternionSlerp(rotationA, rotationB, t));
}

void CDS_AnimeModel::SetRotationPath(const plat::Quaternion& from, const plat::Quaternion& to) {
  rotationA = from;
  rotationB = to;
  reserved |= 1u;
}

void CDS_AnimeModel::StartKeyMove(const float position[3], float value) {
  for (int i = 0; i < 3; ++i) targetPosition[i] = position[i];
  targetValue = value;
  clock.reverse = 1;
  clock.elapsed = 0.0f;
  clock.duration = 2000.0f;
}
