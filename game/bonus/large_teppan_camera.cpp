/*
 * Sets a fixed eye, pitch and 20-degree field of view, moves the free-look camera there with no
 * strafe, rise or advance, and stores eye and pitch as the home pose.
 */
#include "game/bonus/large_teppan_camera.h"

#include "engine/module/game_base.h"

namespace {
constexpr float kEye[3] = {0.0f, 7.25f, 0.18f};
constexpr float kPitch = -1.5707788f;
constexpr float kFovDegrees = 20.0f;
}  // namespace

void SetLargeTeppanCamera(CMod_GameBase& m) {
  m.SetProjectionFov(kFovDegrees);
  m.camera.eye = {kEye[0], kEye[1], kEye[2]};
  m.camera.yaw = 0.0f;
  m.camera.pitch = kPitch;
  m.camera.strafe = m.camera.rise = m.camera.advance = 0.0f;
  m.camera.MoveFreeLook();
  for (int i = 0; i < 3; ++i) m.homeEye[i] = kEye[i];
  m.homePitch = kPitch;
}
