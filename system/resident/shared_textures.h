#pragma once
// The slots of the textures the resident module loads once for every screen (GetSharedTexture),
// in the order of its texture list.
enum SharedTexture : int {
  SHARED_TEX_SCROLL_TILE = 0,   // BGTile: the scrolling background's tile
  SHARED_TEX_KANA = 1,          // HiraB: the kana of the name entry and of the curtain's name
  SHARED_TEX_BACKGROUND = 2,    // BG00: the full-screen background
  SHARED_TEX_BIG_DIGITS = 3,    // Num_B: the play-time display
  SHARED_TEX_SMALL_DIGITS = 4,  // Num_S: the counters
  SHARED_TEX_COUNT = 5,
};
