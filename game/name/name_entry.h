#pragma once
// CMod_NameEntry (module 6): the player types a name of up to three hiragana letters on the
// on-screen keyboard within the 30-second countdown. OK, or the end of the countdown, accepts
// it unless it is a banned word; the screen then fades to white and the flow goes on to the
// curtain editor. The name reaches the play result when the module is released.
#include <cstdint>
#include <vector>

#include "engine/module/game_base.h"
#include "engine/sprite/scroll_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "engine/ui/name_input.h"

struct DSRenderState;

class CMod_NameEntry : public CMod_GameBase {
 public:
  enum State : int32_t { NAME_START = 0, NAME_TYPING = 1, NAME_FADE_OUT = 2 };

  CMod_NameEntry(CMyApp* owner, int32_t variant);

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  CDS_Sprite background;
  std::vector<CDS_Sprite> sprites;
  CDS_ScrollSprite scrollBackground;
  CNumDisp countdownDisplay;
  CDS_Sprite* cursor = nullptr;
  CStrDisp nameDisplay;
  DSNameInput nameInput;

 private:
  // Once OK is accepted no key is taken any more, not even the countdown's.
  bool Accepted() const { return state == NAME_FADE_OUT || nextState == NAME_FADE_OUT; }
  void OnKey(uint32_t key);
  void BlankName();
  void ShowName();
};
