#pragma once
// CTeppanBall: one hole of the griddle and the ball of batter cooking in it. The ball is
// poured, set, started cooking by the spawner, turned by the player before it burns, turned a
// second time and served; a burnt ball is wiped away and poured again. It owns its model, its
// effect sprites and the rotation arrow, and plays the sounds of its state changes.
#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/geometry/tween_timer.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model_inst.h"
#include "engine/sprite/sprite.h"
#include "game/griddle/ball_fx.h"
#include "platform/mesh/math.h"

class CTEPPAN;

enum BallState : uint32_t {
  BALL_EMPTY = 0,
  BALL_NEW = 1,
  BALL_IDLE = 2,
  BALL_WAIT = 3,
  BALL_COOKING = 4,
  BALL_BURNT = 5,
  BALL_CLEARING = 6,
  BALL_TURNING = 7,
  BALL_SERVED = 8,
  BALL_GONE = 9,
  BALL_FROZEN = 10,
  BALL_TURN_READY = 11,
};

inline constexpr uint32_t kBallStageNone = 4;
inline constexpr int kBallStages = 4;
inline constexpr uint32_t kTouchButton = 1;  // bit of the pointer's buttons-down word

// Voice cues a ball asks its griddle for.
enum BallCue : int32_t {
  CUE_TURN = 0,
  CUE_PRESS = 1,
  CUE_LATE_PRESS = 2,
  CUE_TOUCH_WIPING = 3,
  CUE_TOUCH_EMPTY = 4,
  CUE_POURED = 5,
  CUE_BURNT = 6,
};

class CTeppanBall {
 public:
  CTeppanBall();

  void Init(CTEPPAN* owner, uint32_t holeIndex);
  void SetState(uint32_t s);
  // The timeouts of one 16 ms step (the griddle counts the frames in state).
  void UpdateState();
  void UpdateModelFx();
  void UpdateTurn();
  void HandleTouch(uint32_t down, bool pressed, float x, float y);
  // A tap with no touch point: a cooking ball turns, an idle one wobbles.
  void Tap();
  uint32_t CookFrames() const;
  uint32_t WaitLimit() const;
  void SetCookStage(uint32_t newStage, uint32_t fadeMs, bool effects);
  // k 0..6 picks the pose; anything else a random one.
  void ChoosePose(int32_t k);
  void UpdateScreenRect(bool force);
  void SetShake(bool on);
  void SetSquash(bool on, uint16_t kind);
  void StartTurn();
  void FinishTurn();
  void HandleDrag(uint32_t down, float x, float y);
  void CancelDrag();
  void SettleDrag();
  void ShowModels(bool on);
  DSPoint Centre() const;
  // The quadrant of the point around the ball (0 dead centre, 1 above, then clockwise).
  int32_t QuadrantOf(float x, float y) const;

  DSModelInst model;
  CTEPPAN* griddle = nullptr;
  uint32_t hole = 0;
  float radius = 1.5f;
  uint32_t turnCount = 0;
  uint8_t shake = 0;
  STTweenTimer shakeTimer;
  float shakeOffset[3] = {0, 0, 0};
  uint8_t squash = 0;
  uint16_t squashKind = 0;
  STTweenTimer squashTimer;
  plat::Matrix squashMatrix = plat::MatrixIdentity();
  float restPosition[3] = {0, 0, 0};
  DSRect screenRect;
  DSRect hoverRect;
  uint8_t marked = 0;
  uint8_t hold = 0;
  uint8_t rectDirty = 1;
  uint8_t hovered = 0;
  CDS_Sprite arrow;
  SMOKE_Spr smoke;
  REDHIT_Spr tapHint;
  BOM_Spr pop;
  KOGE_Spr burntMark;
  uint32_t state = BALL_EMPTY;
  uint32_t framesInState = 0;
  uint32_t stage = kBallStageNone;
  DSMeshHandle stageMeshes[kBallStages];
  uint32_t pose = 0;
  uint8_t cookingTint = 0;
  uint32_t turnDirection = 1;
  int32_t turnSense = 1;
  plat::Quaternion orientation = plat::QuaternionIdentity();
  uint8_t dragging = 0;
  int32_t quadrant = -1;
  int32_t startQuadrant = -1;
  plat::Quaternion startOrientation = plat::QuaternionIdentity();
  plat::Vector3 turnAxis{1, 0, 0};
  STTweenTimer turnTimer;
  plat::Quaternion turnFrom = plat::QuaternionIdentity();
  plat::Quaternion turnTo = plat::QuaternionIdentity();

 private:
  void EnterState(uint32_t s);
  void ApplyCommonPart(uint32_t s);
  void ApplyRestingPose(uint32_t forStage);
  void WriteOrientation();
  void OrientArrow();
  void PlayCue(int32_t cue);
  void Burst(uint32_t colour, uint32_t lifeMs, float frameRate, float size, float growth);
  void StartTurnAnimation(const plat::Quaternion& to, uint32_t ms);
};
