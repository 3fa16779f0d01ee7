#pragma once
// The camera of the screens that look straight down on a griddle: 20 degrees, from an eye above
// it, the screen's home position kept for the debug camera.
class CMod_GameBase;

// Just short of -pi/2: exactly straight down the view would look along its up vector.
inline constexpr float kLookDownPitch = -1.5707788f;

void SetLookDownCamera(CMod_GameBase& module, const float (&eye)[3], float pitch);
