#pragma once
// The camera over the griddle of the title and the normal game: straight down from high above.
class CMod_GameBase;

// The title's pitch, -1.57078, lies ten float steps past kLookDownPitch (the normal game's,
// -1.5707788), nearer straight down and beyond the range the debug camera's pitch keys hold;
// each screen keeps its own, so that its pictures stay as they are.
inline constexpr float kTitleGriddlePitch = -1.57078f;

void SetGriddleCamera(CMod_GameBase& module, float pitch);
