#pragma once
// The camera of the two screens that show the large griddle: 20 degrees, straight down.
class CMod_GameBase;

void SetLargeTeppanCamera(CMod_GameBase& module);
