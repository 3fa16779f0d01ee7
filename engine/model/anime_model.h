#pragma once
// CDS_AnimeModel: a model with a key animation of its position and one value (the trays),
// tweened by its own clock. Subclasses replace Interpolate with their own curve.
#include <cstdint>

#include "engine/model/model.h"
#include "engine/sprite/anime_obj.h"
#include "platform/mesh/math.h"

class CDS_AnimeModel : public CDS_Model {
 public:
  ~CDS_AnimeModel() override = default;
  // At tween position t (0..1): the position and the value between their start and target.
  virtual void Interpolate(float t, float outPosition[3], float* outValue);

  // Starts the key move from the given position and value; the clock runs at once.
  void StartMove(const float start[3], float durationMs, float value);
  // The same, after a start delay.
  void StartMoveDelayed(const float start[3], float delayMs, float durationMs, float value);
  // While the clock runs: position, uniform scale := value and, with the rotation flag, the
  // rotation between the two quaternions.
  void UpdateMove(float dtMs);
  bool IsMoving() const { return clock.IsActive(); }
  // The key move turns the model from `from` to `to` as it goes.
  void SetRotationPath(const plat::Quaternion& from, const plat::Quaternion& to);
  // A reversed 2,000 ms key move: from the given position and value back to the start's.
  void StartKeyMove(const float position[3], float value);

  CDS_AnimeObj clock;
  float targetPosition[3] = {0, 0, 0};
  float startPosition[3] = {0, 0, 0};
  float targetValue = 0.0f;
  float startValue = 0.0f;
  uint32_t reserved = 0;  // bit 0: UpdateMove turns the model from rotationA to rotationB
  plat::Quaternion rotationA = plat::QuaternionIdentity();
  plat::Quaternion rotationB = plat::QuaternionIdentity();
};
