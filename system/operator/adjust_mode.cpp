#include "system/operator/adjust_mode.h"

#include "engine/app/screen.h"
#include "engine/device/device_inst.h"
#include "engine/input/input_manager.h"
#include "engine/render/render_state.h"
#include "engine/texture/texture_loader.h"
#include "system/operator/operator_host.h"
#include "system/record/sys_info.h"
#include "system/services/bookkeeping.h"

namespace {

constexpr uint32_t kBackgroundColour = 0xFF0000C8;
constexpr const char kCrossPicture[] = ".\\data\\imgC\\Batu.png";
constexpr DSTextureLoadParam kCrossLoadParam{0, 3, 1};
constexpr float kTargetSize = 40;
constexpr uint32_t kWaitBeforeFirstTarget = 500;
constexpr uint32_t kBlinkSteps = 40;

int32_t DistanceSq(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int64_t dx = ax - bx, dy = ay - by;
  const int64_t d = dx * dx + dy * dy;
  return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

}  // namespace

CMod_AdjustMode::CMod_AdjustMode(CMyApp* app, int32_t v) : COperatorScreen(app, v, true) {}

CMod_AdjustMode::~CMod_AdjustMode() = default;

bool CMod_AdjustMode::Init() {
  if (!InitOperatorScreen()) return false;
  background.SetRect(0, 0, kScreenW, kScreenH, kBackgroundColour);
  DSTextureHandle cross;
  LoadTextureFile(kCrossPicture, cross, 0, &kCrossLoadParam);
  for (size_t i = 0; i < targets.size(); ++i) {
    const AdjustTarget t = kAdjustTargets[i];
    targets[i].SetRect(static_cast<float>(t.x) - kTargetSize / 2, static_cast<float>(t.y) - kTargetSize / 2,
                       kTargetSize, kTargetSize, kAdjustBlinkColour);
    targets[i].SetTexture(cross);
    targets[i].visible = 0;
    work.corner[i] = {t.x, t.y, t.x, t.y};
  }
  nextState = ADJ_ENTER;
  return true;
}

void CMod_AdjustMode::Release() {
  RestoreOptionWord();
  CMod_GameBase::Release();
}

int CMod_AdjustMode::Update() {
  CMod_GameBase::Update();
  if (!g_DeviceInst) return 0;
  if (state >= ADJ_FADE_IN && state <= ADJ_MEASURED && OperatorHost()) {
    const uint32_t pressed = OperatorHost()->Info().pressedThisFrame;
    if (pressed & SW_TEST) {
      nextState = ADJ_TO_TEST_MODE;
    } else if (pressed & SW_TOUCH) {
      nextState = ADJ_SAVE;
    }
  }
  return 1;
}

void CMod_AdjustMode::Draw(CD3D*) {
  DSRenderState rs;
  if (!Begin2D(rs)) return;
  background.Draw();
  for (const CDS_Sprite& t : targets) t.Draw();
}

int CMod_AdjustMode::CurrentCorner() const {
  if (state < ADJ_TOP_LEFT || state > ADJ_BOTTOM_LEFT) return -1;
  return kAdjustVisitOrder[static_cast<size_t>(state - ADJ_TOP_LEFT)];
}

void CMod_AdjustMode::OnStep() {
  switch (state) {
    case ADJ_ENTER:
      if (FirstStep()) StepEnter();
      break;
    case ADJ_FADE_IN:
      if (FirstStep()) {
        StepFadeIn();
      } else if (!OperatorHost() || !OperatorHost()->IsScreenFading()) {
        timer.wait = kWaitBeforeFirstTarget;
        nextState = ADJ_TOP_LEFT;
      }
      break;
    case ADJ_TOP_LEFT:
    case ADJ_TOP_RIGHT:
    case ADJ_BOTTOM_RIGHT:
    case ADJ_BOTTOM_LEFT:
      if (FirstStep()) {
        ShowTarget(CurrentCorner());
      } else {
        Sample();
      }
      break;
    case ADJ_MEASURED:
      nextState = ADJ_SAVE;
      break;
    case ADJ_SAVE:
      if (FirstStep()) SaveCalibration();
      StepLeave(MOD_TITLE);
      break;
    case ADJ_TO_TEST_MODE:
      StepLeave(MOD_TEST_MODE);
      break;
    default:
      break;
  }
}

void CMod_AdjustMode::ShowTarget(int corner) {
  for (size_t i = 0; i < targets.size(); ++i) targets[i].visible = static_cast<int>(i) == corner ? 1 : 0;
  held = 0;
  countdown = 0;
  downX = downY = kAdjustNoTouch;
}

// A touch that stays within 8 pixels of where it went down for 60 steps is held; lifting it
// near that place records the reading and moves on to the next mark.
void CMod_AdjustMode::Sample() {
  const int corner = CurrentCorner();
  const int32_t x = g_Pointer ? g_Pointer->x : 0, y = g_Pointer ? g_Pointer->y : 0;
  if (touchDown) {
    if (countdown > 0) {
      if (DistanceSq(downX, downY, x, y) >= kAdjustMoveLimitSq) {
        countdown = 0;
      } else if (countdown == 1) {
        held = 1;
      } else {
        --countdown;
      }
    }
    if (countdown == 0) {
      countdown = kAdjustHoldSteps;
      downX = x;
      downY = y;
      held = 0;
    }
  } else {
    countdown = 0;
    if (held) {
      if (DistanceSq(downX, downY, x, y) >= kAdjustMoveLimitSq) {
        held = 0;
      } else {
        downX = x;
        downY = y;
        work.corner[corner].rawX = x;
        work.corner[corner].rawY = y;
        nextState = state + 1;
      }
    }
  }
  ColourTarget(corner);
}

void CMod_AdjustMode::ColourTarget(int corner) {
  uint32_t colour = kAdjustCountingColour;
  if (held) {
    colour = kAdjustHeldColour;
  } else if (countdown <= 0 && stepsInState % kBlinkSteps < kBlinkSteps / 2) {
    colour = kAdjustBlinkColour;
  }
  targets[static_cast<size_t>(corner)].SetColour(colour);
}

void CMod_AdjustMode::SaveCalibration() {
  if (!OperatorHost()) return;
  OperatorHost()->Info().record.touchCalibration = work;
  SaveTouchCalibration(work);
}
