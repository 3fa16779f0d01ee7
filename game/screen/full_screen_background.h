#pragma once
// The shared backgrounds over the whole screen: the picture behind the title, the games, the
// result and the name entry, and the drifting tiles of the result, the large griddle, the name
// entry and the curtain editor.
#include "engine/sprite/scroll_sprite.h"
#include "engine/sprite/sprite.h"

void SetUpFullScreenBackground(CDS_Sprite& background);
void SetUpScrollingBackground(CDS_ScrollSprite& tiles);
