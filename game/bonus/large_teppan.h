#pragma once
// CLargeTeppan: the big ball of the bonus game. It reads drags around its centre as turns,
// runs a small spin simulation in fixed 16 ms steps, counts full turns in the required
// direction, changes its look as the count grows and finally reveals an object chosen by the
// bonus time grade. Game events go to the scene's listener: kind 0 a counted turn, kind 2 a
// reveal (value = the reveal kind).
#include <array>
#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/geometry/tween_timer.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model_inst.h"
#include "engine/sprite/sprite.h"
#include "platform/mesh/math.h"

class CLargeTeppanScene;

// The ball's states.
enum LargeTeppanState : int32_t {
  LT_RESET = 0,     // back to the plain ball; the next step makes it idle
  LT_IDLE = 1,      // shown, touches ignored, the spin runs down
  LT_PLAY = 2,      // the arrow shows and turns, drags count
  LT_OVER = 3,      // the play is over, the spin runs down
  LT_SPECIAL = 4,   // the figure's colour map blends in while the ball turns over
  LT_FADE = 5,      // cross-fade to the third look
  LT_HIDDEN = 6,    // the bonus game's reveal model takes over
  LT_PRESENT = 7,   // the result screen's presentation
};

// Looks (mesh indices): the plain ball, three cooked looks, and the four revealed objects.
enum LargeTeppanLook : int32_t {
  LOOK_PLAIN = 0,
  LOOK_MOVED = 1,
  LOOK_TEN = 2,
  LOOK_TWENTY = 3,
  LOOK_GLOBE = 4,
  LOOK_MOON = 5,
  LOOK_FOOTBALL = 6,
  LOOK_FIGURE = 7,
  LOOK_NONE = 8,
};

inline constexpr int kLargeTeppanMeshes = 8;
inline constexpr float kMaxSpinSpeed = 3.769911527633667f;  // 1.2 pi per step

class CLargeTeppan {
 public:
  void Reset(CLargeTeppanScene* owner);
  void SetState(int32_t n);
  void Step();
  // Once per frame with the touch snapshot (buttons held, point).
  void HandleTouch(int32_t buttons, int32_t x, int32_t y);
  void Drag(int32_t buttons, int32_t x, int32_t y);
  void StartSpin(int32_t newDirection);
  // The required direction turns over (the bonus game's 5-second change): the uncounted angle
  // starts again at 0; the speeds, the tilt and the boost run on.
  void FlipDirection();
  void ApplyArrowDirection();
  void PlaceArrow(bool forced);
  void SetAppearance(int32_t index, uint32_t ms);
  void UpdateLook();
  void ResetSpin();
  // 0..4: what the reveal is worth (0 when nothing was revealed).
  int32_t GetRevealGrade() const;
  // The orientation onto the model instance and both of its models.
  void SetOrientation(const plat::Quaternion& q);
  // Both models drawn (only those that exist) or neither.
  void ShowModels(bool shown);
  // The sector 0-4 of a screen point: 0 within 30 % of the radius, then clockwise from the top.
  int32_t SectorAt(int32_t x, int32_t y) const;

  DSModelInst model;
  CLargeTeppanScene* scene = nullptr;
  DSRect ballRect;
  bool arrowDirty = true;
  bool hover = false;
  bool specialReveal = false;
  bool revealed = false;
  uint8_t revealKind = 0;
  int32_t look2Threshold = 10;
  int32_t look3Threshold = 20;
  int32_t target = 26;
  int32_t revealThreshold = 45;
  int32_t fastRevealThreshold = 35;
  CDS_Sprite arrow;
  STTweenFloat blend;
  STTweenFloat turn;
  plat::Quaternion turnFrom = plat::QuaternionIdentity();
  plat::Quaternion turnTo = plat::QuaternionIdentity();
  int32_t state = LT_RESET;
  int32_t stepsInState = 0;
  int32_t appearance = LOOK_NONE;
  std::array<DSMeshHandle, kLargeTeppanMeshes> meshes;
  int32_t lastSector = 0;
  float arrowAngle = 0.0f;
  STTweenTimer flipBlink;
  STTweenTimer arrowTurn;
  int32_t turns = 0;
  int32_t moved = 0;
  int32_t direction = 0;
  int32_t sign = -1;
  bool spinSoundOn = false;
  float tiltSpeed = 0.0f;   // w, radians per step
  float spinSpeed = 0.0f;   // v, radians per step
  float tiltAngle = 0.0f;   // theta
  float spinAngle = 0.0f;   // a: the part of a turn not yet counted
  int32_t boost = 0;        // steps of low friction left
  float tiltAxis = 0.0f;    // u
  float gain = 1.5f;
  plat::Quaternion orientation = plat::QuaternionIdentity();
  bool dragStarted = false;
  plat::Quaternion baseOrientation = plat::QuaternionIdentity();
  // The angle the ball is drawn at: it follows the spin but is not set back at a direction
  // change, so the ball never jumps.
  float drawnAngle = 0.0f;

 private:
  void Simulate();
  void UpdateArrow();
  void SpawnBursts(uint32_t colour, float growth) const;
  void Notify(int32_t kind, int32_t value) const;
};

// Friction of a step while the spin has the required sign, by the boost left.
float SpinFriction(int32_t boost);
// The spin sound's frequency ratio for the speed v.
float SpinSoundRatio(float v);
