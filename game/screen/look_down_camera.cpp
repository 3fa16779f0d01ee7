/*
 * Sets a module's projection and free-look camera to a given eye and pitch with no yaw, and
 * records both as the module's home position.
 */
#include "game/screen/look_down_camera.h"

#include "engine/module/game_base.h"

namespace {
constexpr float kFovDegrees = 20.0f;
}  // namespace

void SetLookDownCamera(CMod_GameBase& m, const float (&eye)[3], float pitch) {
  m.SetProjectionFov(kFovDegrees);
  m.camera.eye = {eye[0], eye[1], eye[2]};
  m.camera.yaw = 0.0f;
  m.camera.pitch = pitch;
  m.camera.strafe = m.camera.rise = m.camera.advance = 0.0f;
  m.camera.MoveFreeLook();
  // The home eye and pitch are what the debug camera returns to, so they must match what was just
  // applied.
  for (int i = 0; i < 3; ++i) m.homeEye[i] = eye[i];
  m.homePitch = pitch;
}
