#pragma once
// CTEPPAN: the iron plate with its twenty holes (four rows of five), the plate model, the three
// tool icons and the sound of the whole plate. It steps its balls in fixed 16 ms steps, hands
// them the touch point, passes their events to its listener, rate-limits the voice cues they ask
// for, chats by itself, and keeps four looping sizzles whose levels follow what lies on it.
// The title's demonstration griddle derives from it and replaces Notify.
#include <cstdint>
#include <vector>

#include "engine/geometry/tween_timer.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model.h"
#include "engine/texture/texture.h"
#include "game/griddle/anime_icon.h"
#include "game/griddle/random_gate.h"
#include "game/griddle/teppan_ball.h"

class CModule;
struct DSRenderState;

inline constexpr int kHoleCount = 20;
inline constexpr int kHoleColumns = 5;
inline constexpr int kHoleRows = 4;
inline constexpr float kHoleSize = 75.0f;
inline constexpr int kSizzleChannels = 4;

// The holes' places on the plate, in index order (row x 5 + column).
extern const DSModelParam g_HoleLayout[kHoleCount];

// Game events the griddle raises (OnGameEvent(0, kind, hole, 0)).
enum GriddleEvent : int32_t { GAME_EVENT_SERVED = 0, GAME_EVENT_BURNT = 1 };

class CTEPPAN {
 public:
  CTEPPAN();
  CTEPPAN(const CTEPPAN&) = delete;
  CTEPPAN& operator=(const CTEPPAN&) = delete;
  virtual ~CTEPPAN();

  // A served ball (the ball has left its hole).
  virtual void Notify(uint32_t hole);

  void Init(CModule* owner);
  void Update(float elapsedMs, uint32_t down, bool pressed, float x, float y);
  void Start();
  void StopSizzle();
  void UpdateSizzle(bool force);
  void OnBurnt(uint32_t hole, bool burnt);
  void PlayCue(int32_t cue);
  void CountBalls();
  void GetHoleInfo(uint32_t hole, float position[3], float* size) const;
  void DrawModels(DSRenderState& rs);
  void DrawSprites();
  void DrawTools();
  // One 16 ms step of the balls, the counts and the chatter.
  void Step();

  DSMeshHandle plateMesh;
  std::vector<DSTextureHandle> textures;  // 0 rotation arrow, 1 burnt mark
  std::vector<DSMeshHandle> ballMeshes;   // the four stage meshes
  CTeppanBall balls[kHoleCount];
  CDS_Model plate;
  PICKCus pick;
  DASICup cup;
  ABURAHiki brush;
  CModule* listener = nullptr;
  float accumulator = 0.0f;
  int32_t burntCount = 0;
  int32_t smoking = 0;
  int32_t unturned = 0;
  int32_t onPlate = 0;
  int32_t cooking = 0;
  int32_t waiting = 0;
  float heat = 1.0f;
  uint8_t active = 0;
  uint8_t redraw = 1;
  uint8_t cueFlag = 0;
  STRandomGate cueGate = STRandomGate::Make(6, 1);
  STRandomGate burntCueGate = STRandomGate::Make(1, 1);
  STRandomGate chatterGate = STRandomGate::Make(280, 1);
  STTweenFloat sizzleLevel;
  uint8_t sizzleStarted = 0;
  float sizzleVolumes[kSizzleChannels] = {0, 0, 0, 0};

 protected:
  void Chatter();
  void ResetSizzleLevel();
  void SpreadSmoke(uint32_t hole);
};
