/*
 * Prepares the two shared full-screen backgrounds from resident textures: a screen-sized sprite
 * fitted to the background picture, and a screen-sized layer of scrolling tiles.
 */
#include "game/screen/full_screen_background.h"

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"
#include "system/resident/resident_overlays.h"

void SetUpFullScreenBackground(CDS_Sprite& background) {
  background.SetRect(0, 0, kScreenW, kScreenH, kWhite);
  background.SetTexture(GetSharedTexture(SHARED_TEX_BACKGROUND));
  background.FitToTexture(1);
}

void SetUpScrollingBackground(CDS_ScrollSprite& tiles) {
  tiles.Init(GetSharedTexture(SHARED_TEX_SCROLL_TILE), 0, 0, kScreenW, kScreenH);
}
