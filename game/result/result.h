#pragma once
// CMod_Result: the result screen. Variant 0 (module 3) follows the normal game: it counts the
// served balls up, decides pass or fail, and either announces the bonus game over the large
// griddle or shows the fail certificate. Variant 1 (module 5) follows the bonus game: it counts
// the turns up and shows the certificate with the rank, confetti and fireworks by the rank.
#include <cstdint>
#include <vector>

#include "engine/module/game_base.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/fade_sprite.h"
#include "engine/sprite/scroll_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp_anime.h"
#include "game/bonus/large_teppan_scene.h"
#include "game/result/eased_spr_tbl.h"

// The states of the result screen.
enum ResultState : int32_t {
  RESULT_OPEN = 0,
  RESULT_COUNT = 1,
  RESULT_CERTIFICATE = 2,
  RESULT_ANNOUNCE = 3,   // variant 0, pass only
  RESULT_GRIDDLE = 4,    // the screen fades to the large griddle
  RESULT_TO_BONUS = 5,
  RESULT_CLOSE = 6,
};

inline constexpr int kResultIconRows = 19;

class CMod_Result : public CMod_GameBase {
 public:
  CMod_Result(CMyApp* owner, int32_t variant);

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  void DropIcons();
  bool IconsPending() const;
  void UpdatePanels(float dt);
  int32_t IconCount() const;

  bool afterBonus = false;
  bool celebrationRunning = false;
  int32_t celebration = 0;
  CDS_Sprite background;
  std::vector<CDS_Sprite> titleSprites;
  CDS_ScrollSprite tiledBackground;
  CDS_FadeSprite darkening;
  int32_t finalValue = 0;
  int32_t iconValue = 0;
  int32_t rank = 0;
  uint8_t pass = 0;
  int32_t rollingValue = 0;
  int32_t rollCountdown = 0;
  CNumDispAnime count;
  CDS_AnimeSprTbl scorePanel;
  CDS_AnimeSprTbl iconPile;
  int32_t iconsLanded = 0;
  CDS_NinteiTbl certificate;
  CDS_BoardTbl board;
  CDS_Sprite griddleBackdrop;
  CLargeTeppanScene griddle;
  float fadeOutProgress = 0.0f;

 private:
  void StepOpen(uint32_t k);
  void StepCount(uint32_t k);
  void StepCertificate(uint32_t k);
  void StepAnnounce(uint32_t k);
  void StepGriddle(uint32_t k);
  void StepToBonus(uint32_t k);
  void StepClose(uint32_t k);
  void EndCount();
  // The score panel, the icon pile and the count slide 100 px down and fade out.
  void ClearPanels(float ms);
  void Wait(uint32_t ms) { timer.wait = ms; }
  void GoTo(int32_t s) { nextState = s; }
};
