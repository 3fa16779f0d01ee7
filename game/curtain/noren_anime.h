#pragma once
// CNorenAnime: the title's latest-play curtain. The position animation moves the cloth; opened
// (dropped 200 px) it shows the score board above it with the play's score and bonus score.
#include <cstdint>

#include "engine/render/render_state.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/posc_anime.h"
#include "engine/text/str_disp_anime.h"
#include "game/curtain/noren.h"

inline constexpr float kNorenRestY = -390.0f;   // closed: the board lies above the screen
inline constexpr float kNorenOpenDrop = 200.0f;

class CNorenAnime : public CDS_POSCAnime {
 public:
  // The cloth, the board, the digit sheet and both numbers (0); at (0, -390), closed.
  bool Init();
  // The cloth's rectangle follows (x, y); board and numbers sit at (0, y + 190) in white.
  void ApplyPosition(float x, float y, uint32_t colour) override;
  // {70, 0, 884, 442 when open, else 242} (left, top, right, bottom); true while not moving.
  bool GetTouchRect(DSRect4& rect) const;
  // Drops (opens) or lifts (closes) the curtain by 200 px over ms; nothing when already so.
  void SetOpen(bool open, float ms);
  void Draw(DSRenderState& state);

  CNoren noren;
  uint8_t open = 0;
  CDS_AnimeSprTbl scoreBoard;
  CNumDispAnime scoreDisplay;
  CNumDispAnime bonusDisplay;
};
