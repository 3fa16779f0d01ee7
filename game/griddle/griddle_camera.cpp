/*
 * Points the griddle's look-down camera from one fixed eye point at the given pitch.
 */
#include "game/griddle/griddle_camera.h"

#include "game/screen/look_down_camera.h"

namespace {
constexpr float kEye[3] = {2.48f, 43.1f, 1.45f};
}  // namespace

void SetGriddleCamera(CMod_GameBase& module, float pitch) { SetLookDownCamera(module, kEye, pitch); }
