#pragma once
// The camera over the griddle of the title and the normal game: straight down from high above.
class CMod_GameBase;

// The title's pitch lies a few float steps short of kLookDownPitch (the normal game's); each
// screen keeps its own, so that its pictures stay as they are.
inline constexpr float kTitleGriddlePitch = -1.57078f;

void SetGriddleCamera(CMod_GameBase& module, float pitch);
