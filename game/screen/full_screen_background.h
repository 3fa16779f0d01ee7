#pragma once
// The shared background picture over the whole screen, behind the title, the games, the result
// and the name entry.
#include "engine/sprite/sprite.h"

void SetUpFullScreenBackground(CDS_Sprite& background);
