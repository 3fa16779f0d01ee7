#pragma once
// CMod_GameBonus: the bonus game (module 4). The player spins the large griddle's ball by
// dragging round it in the direction of the turning arrow, which flips every 5 seconds; each
// full turn that way counts. The time left when the count first reaches 26 picks what the ball
// reveals. After 30 seconds a success sequence (stamp, the revealed object, confetti, the rank
// stamp) or a short sequence for a missed target closes the play, and the screen fades to white
// into the result after the bonus.
#include <array>
#include <cstdint>

#include "engine/geometry/tween_timer.h"
#include "engine/model/anime_model.h"
#include "engine/module/game_base.h"
#include "engine/sprite/anime_spr.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/scroll_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "game/bonus/comp_spr.h"
#include "game/bonus/large_teppan_scene.h"
#include "game/griddle/random_gate.h"

enum BonusState : int32_t {
  BONUS_OPEN = 0,
  BONUS_TITLE = 1,
  BONUS_COUNT_IN = 2,
  BONUS_START = 3,
  BONUS_PLAY = 4,
  BONUS_TIME_UP = 5,
  BONUS_MISSED = 6,
  BONUS_MISSED_CLOSE = 7,
  BONUS_REACHED = 8,
  BONUS_SPECIAL = 9,
  BONUS_SINK = 10,
  BONUS_REVEAL = 11,
  BONUS_REACHED_CLOSE = 12,
};

// Rows of the play sprites.
enum BonusPlaySprite : int {
  PLAY_SWEEP_ARROW = 0,
  PLAY_SWEEP_FINISH = 1,
  PLAY_START = 2,
  PLAY_THREE = 3,
  PLAY_TWO = 4,
  PLAY_ONE = 5,
  PLAY_MASCOT_LEFT = 6,
  PLAY_MASCOT_RIGHT = 7,
};

class CMod_GameBonus : public CMod_GameBase {
 public:
  CMod_GameBonus(CMyApp* owner, int32_t variant);

  bool Init() override;
  void Release() override;
  int Update() override;
  void OnGameEvent(int32_t event, int32_t kind, int32_t value, int32_t extra) override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  void UpdateSpinDirection();
  void UpdateMascots();
  // Tenths of a second left of the play: 0 once the play timer has stopped.
  int32_t TenthsLeft();

  STRandomGate voiceGate;
  int32_t turnPeriod = 0;
  bool turnVoiceSaid = false;
  CDS_Sprite background;
  CDS_ScrollSprite tiledBackground;
  STTweenFloat tileAlpha;
  CLargeTeppanScene griddle;
  STTweenTimer playTimer;
  CNumDisp timeDisplay;
  CNumDisp counterDisplay;
  int32_t count = 0;
  uint32_t playLimit = 30000;
  uint32_t turnInterval = 5000;
  CDS_AnimeSprTbl titlePanel;
  CDS_AnimeSprTbl playSprites;
  CDS_AnimeSpr closingBanner;
  std::array<CDS_AnimeSpr, 4> closingSprites;
  CDS_AnimeModel revealModel;
  std::array<CDS_CompSpr, 2> stampHalves;
  std::array<STTweenTimer, 2> mascotTimers;

 private:
  void StepTitle(uint32_t k);
  void StepCountIn(uint32_t k);
  void StepStart();
  void StepPlay();
  void StepTimeUp(uint32_t k);
  void StepMissed(uint32_t k);
  void StepClose(uint32_t k);
  void StepReached(uint32_t k);
  void StepSpecial(uint32_t k);
  void StepSink(uint32_t k);
  void StepReveal(uint32_t k);
  void EndPlayFlags();
  void HideDisplays();
  void SweepArrowBanner();
  void SetUpFlyers();
  void PopIn(int row, float turn);
  void Wait(uint32_t ms) { timer.wait = ms; }
  void GoTo(int32_t s) { nextState = s; }
};
