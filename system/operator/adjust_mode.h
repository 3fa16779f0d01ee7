#pragma once
// CMod_AdjustMode: the touch-panel calibration screen. A cross mark shows near each corner in
// turn (top-left, top-right, bottom-right, bottom-left); the operator holds a finger still on
// it for about a second and lifts it. The four readings with the marks' positions become the
// calibration that every touch is mapped through, saved with the bookkeeping. TEST abandons
// the adjustment for the test mode; the touch-panel switch ends it early and saves what was
// measured.
#include <array>
#include <cstdint>

#include "engine/geometry/colour.h"
#include "engine/geometry/touch_calibration.h"
#include "engine/sprite/sprite.h"
#include "system/operator/operator_screen.h"

enum AdjustState : int32_t {
  ADJ_ENTER = 0,
  ADJ_FADE_IN = 1,
  ADJ_TOP_LEFT = 2,
  ADJ_TOP_RIGHT = 3,
  ADJ_BOTTOM_RIGHT = 4,
  ADJ_BOTTOM_LEFT = 5,
  ADJ_MEASURED = 6,
  ADJ_SAVE = 7,
  ADJ_TO_TEST_MODE = 8,
};

inline constexpr int32_t kAdjustHoldSteps = 60;
inline constexpr int32_t kAdjustMoveLimitSq = 64;  // moving 8 pixels restarts the hold
inline constexpr int32_t kAdjustNoTouch = -10000;
inline constexpr uint32_t kAdjustHeldColour = 0xFF00C800;
inline constexpr uint32_t kAdjustCountingColour = 0xFFFF0000;
inline constexpr uint32_t kAdjustBlinkColour = kWhite;

// A mark's screen position, in calibration-corner order (top-left, top-right, bottom-left,
// bottom-right).
struct AdjustTarget {
  int32_t x, y;
};
inline constexpr std::array<AdjustTarget, 4> kAdjustTargets = {{{36, 36}, {988, 36}, {36, 732}, {988, 732}}};
// The calibration corner measured in each target state (2..5).
inline constexpr std::array<int, 4> kAdjustVisitOrder = {0, 1, 3, 2};

class CMod_AdjustMode : public COperatorScreen {
 public:
  CMod_AdjustMode(CMyApp* owner, int32_t variant);
  ~CMod_AdjustMode() override;

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  CDS_Sprite background;
  std::array<CDS_Sprite, 4> targets;  // in corner order
  DSTouchCalibration work{};
  uint8_t held = 0;
  int32_t countdown = 0;
  int32_t downX = kAdjustNoTouch, downY = kAdjustNoTouch;

 private:
  // The corner measured in the current state, or -1 outside states 2..5.
  int CurrentCorner() const;
  void ShowTarget(int corner);
  void Sample();
  void ColourTarget(int corner);
  void SaveCalibration();
};
