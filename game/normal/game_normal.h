#pragma once
// CMod_GameNormal: module 2, the timed cooking game. It pours the batter, shows READY and GO,
// then for the play time starts balls cooking at random holes at a pace that follows a fixed
// curve over the time left, counts the balls served (the score) and burnt, rewards every
// fortieth served ball with a banner, and hands the result to the resident module at the end.
#include <cstdint>

#include "engine/geometry/tween_timer.h"
#include "engine/module/game_base.h"
#include "engine/sprite/anime_spr_tbl.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"
#include "game/griddle/fune_tray.h"
#include "game/griddle/teppan.h"

inline constexpr int kPaceRows = 60;
inline constexpr int kLevels = 3;

struct STPaceRow {
  float heat;
  float factor;
};
// Row i (1..60) at index i - 1.
extern const STPaceRow g_PaceTable[kPaceRows];
extern const STPaceRow g_PaceDefault;
extern const uint32_t g_SpawnWaitStart[kLevels];
extern const uint32_t g_SpawnWaitBusy[kLevels];
extern const uint32_t g_SpawnWaitSoon[kLevels];

enum GameNormalState : int32_t {
  GN_START = 0,
  GN_POUR = 1,
  GN_READY_GO = 2,
  GN_BEGIN = 3,
  GN_PLAY = 4,
  GN_FINISH = 5,
  GN_LEAVE = 6,
};

// The sprite table's elements.
enum GameNormalSprite : int {
  GN_SPR_HURRY = 0,
  GN_SPR_BANNER = 1,
  GN_SPR_BANNER_HINT = 2,
  GN_SPR_FINISH = 3,
  GN_SPR_READY = 4,
  GN_SPR_GO = 5,
};
inline constexpr int kRushPanel = 2;

class CMod_GameNormal : public CMod_GameBase {
 public:
  CMod_GameNormal(CMyApp* owner, int32_t variant);

  bool Init() override;
  void Release() override;
  int Update() override;
  void OnGameEvent(int32_t zero, int32_t kind, int32_t value, int32_t unused) override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  void UpdatePace();
  // The griddle's heat and the spawner's factor now (out only): the pace curve at remaining of
  // total (tenths of a second), the rush pulse, the level and the burnt balls. In the second half
  // it also acts on the griddle: at each multiple of 40 served, once, every idle ball already
  // turned starts cooking and the rush banner shows; at 38 and 39 served one idle unturned ball
  // starts, at most one a second (38) or half second (39).
  void ComputePace(uint32_t lvl, uint32_t remainingTenths, uint32_t totalTenths, int32_t served, int32_t burntBalls,
                   float& heatOut, float& factorOut);
  bool StartCookingAt(uint32_t hole);
  void ShowRushBanner();
  void ResetSpawner();
  void UpdateSpawner(float frameMs);
  void ShowBanner(bool on);
  void UpdateBanner(float frameMs);
  void HandleGuideTouch(const DSPoint& p);
  void TurnAllBalls();

  CDS_Sprite background;
  CTEPPAN griddle;
  CFuneTrayHolder trays;
  CNumDisp timeDisplay;
  CNumDisp scoreDisplay;
  STTweenTimer playTimer;
  CDS_AnimeSprTbl sprites;
  CDS_AnimeSprTbl panels;
  uint32_t spawnAccumulator = 0;
  uint32_t spawnCountdown = 0;
  float spawnFactor = 1.0f;
  int32_t markersLeft = 0;
  uint32_t burstCountdown = 0;
  uint32_t bannerCountdown = 0;
  uint32_t wobbleCountdown = 0;
  uint32_t bannerTouches = 0;
  float bannerAccumulator = 0.0f;
  uint32_t remaining = 0;  // tenths
  uint32_t playTimeMs = 0;
  uint32_t level = 1;
  int32_t score = 0;
  int32_t burnt = 0;
  int32_t traysFilled = 0;
  int32_t trayTouches = 0;
  int32_t bannerTouchesInPlay = 0;
  uint8_t hurryDone = 0;
  uint8_t halfTimeDone = 0;
  uint8_t guideArmed = 0;
  uint8_t startVoicePlayed = 0;
  uint8_t guideOn = 0;
  int32_t milestoneStep = 40;
  // The pace's memory between steps: the multiple of 40 already answered, the last rush start
  // (tenths). The game's own, so that each play and each direct ComputePace starts afresh.
  bool milestoneStartDone = false;
  uint32_t lastRushStart = 0;

 private:
  void StepStart();
  void StepPour();
  void StepReadyGo();
  void StepBegin();
  void StepPlay();
  void StepFinish();
  void StepLeave();
  void InitTimeDisplay();
  void InitScoreDisplay();
  void InitSprites();
  void SpawnStep();
  void ZoomIn(int element);
  bool FirstStep() const { return stepsInState == 0; }
};
