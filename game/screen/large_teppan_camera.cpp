/*
 * Points a module's camera straight down on the large griddle from one fixed eye, through the
 * shared look-down setup.
 */
#include "game/screen/large_teppan_camera.h"

#include "game/screen/look_down_camera.h"

namespace {
constexpr float kEye[3] = {0.0f, 7.25f, 0.18f};
}  // namespace

void SetLargeTeppanCamera(CMod_GameBase& module) { SetLookDownCamera(module, kEye, kLookDownPitch); }
