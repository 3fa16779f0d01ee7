#pragma once
// CMod_Edit (module 7): the player chooses the curtain's mark and cloth while a preview with
// the name and the rank's title sways in the middle; better ranks open more choices. OK, or the
// end of the countdown, fades to black; Release hands the designs to the play result and
// records the whole play in the play log and the bookkeeping files.
#include <cstdint>
#include <vector>

#include "engine/module/game_base.h"
#include "engine/sprite/scroll_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "engine/ui/button_panel.h"
#include "game/curtain/noren.h"

class CMod_Edit : public CMod_GameBase {
 public:
  enum State : int32_t { EDIT_START = 0, EDIT_CHOOSING = 1, EDIT_FADE_OUT = 2 };

  CMod_Edit(CMyApp* owner, int32_t variant);

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;
  // Selects the two designs and redraws the preview; nothing when both are the current ones.
  void RebuildCurtain(int32_t a, int32_t b);

  std::vector<CDS_Sprite> backdrop;
  std::vector<CDS_Sprite> headings;
  CDS_ScrollSprite scrollBackground;
  CNumDisp countdownDisplay;
  CNoren curtain;
  DSButtonPanel buttons;
  int32_t designB = 0;
  int32_t designA = 0;

 private:
  bool Accepted() const { return state == EDIT_FADE_OUT || nextState == EDIT_FADE_OUT; }
  void OnKey(uint32_t key);
};

// The first choice the rank leaves closed: rank + 2, the rank read as the curtain shows it
// (outside 0-9 as 9) and the result kept within 0-10, so that a damaged rank neither closes
// reset and OK nor reaches past the ten choices.
int32_t FirstClosedChoice(int32_t rank);
