#include "engine/module/game_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/core/startup.h"
#include "engine/device/camera_block.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/module/debug_font_link.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_manager.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/clock.h"
#include "platform/window/messages.h"

DSDebugStats g_DebugStats;

namespace {
constexpr uint32_t kFadeInMs = 400;
constexpr float kAspect = 1.3333334f;
constexpr float kNearZ = 0.1f;
constexpr float kFarZ = 100000.0f;
constexpr float kSideStep = 0.16f, kRiseStep = 0.08f, kMoveScale = 0.8f;
constexpr float kPitchStep = 0.0025f, kPitchLimit = 1.5707788f;

bool KeyDown(uint32_t vk) { return g_Keyboard && g_Keyboard->down.Test(vk); }
bool KeyPressed(uint32_t vk) { return g_Keyboard && g_Keyboard->pressed.Test(vk); }

// +step for the first key, -step for the second; whether either is held.
bool Axis(uint32_t plus, uint32_t minus, float step, float* amount) {
  *amount = 0.0f;
  if (KeyDown(plus)) *amount += step;
  if (KeyDown(minus)) *amount -= step;
  return KeyDown(plus) || KeyDown(minus);
}
}  // namespace

CMod_GameBase::CMod_GameBase(CMyApp* app, int32_t v) : CMyModuleBase(app, v) {
  camera.yaw = camera.pitch = 0.0f;
  camera.strafe = camera.rise = camera.advance = 0.0f;
  camera.zoom = 1.0f;
}

CMod_GameBase::~CMod_GameBase() = default;

void CMod_GameBase::TakeTouchSnapshot() {
  int32_t x = 0, y = 0;
  uint32_t down = 0, pressed = 0;
  if (g_Pointer) {
    x = g_Pointer->x;
    y = g_Pointer->y;
    down = g_Pointer->down;
    pressed = g_Pointer->pressed;
  }
  EngineBindings::Current().resident->MapTouchPoint(&x, &y);
  touchX = x;
  touchY = y;
  touchXf = static_cast<float>(x);
  touchYf = static_cast<float>(y);
  touchDown = down;
  touchPressed = pressed;
}

bool CMod_GameBase::Init() {
  if (owner) {
    owner->SetSceneId(id);
    owner->frameCount = 0;
  }
  TakeTouchSnapshot();
  if (ResidentRunning()) {
    IResidentLink* link = EngineBindings::Current().resident;
    link->BlockCoinsAtModuleStart();
    link->FadeInScreen(kFadeInMs);
    link->StopVoiceLine();
  }
  AcquireDeviceInst(owner && owner->d3d ? owner->d3d->device : nullptr);
  debugFont = CreateDebugFont();
  ResetCamera();
  if (ResidentRunning()) EngineBindings::Current().resident->RestartModuleCountdown();
  STControl::Reset();
  initialised = 1;
  return true;
}

void CMod_GameBase::Release() {
  if (debugFont) DestroyDebugFont(debugFont);
  debugFont = nullptr;
  if (g_SoundManager) {
    g_SoundManager->StopRange(SND_CH_LOOP_FIRST, SND_CH_LOOP_LAST);
    g_SoundManager->StopRange(SND_CH_VOICELINE_A, SND_CH_VOICELINE_B);
  }
  ReleaseDeviceInst();
}

int CMod_GameBase::Update() {
  if (owner) owner->frameCount += 1;
  TakeTouchSnapshot();
  uint32_t sum = 0;
  g_ScreenSteps.updates += 1;
  for (;;) {
    const uint32_t waitBefore = timer.wait;
    const bool step = timer.Tick();
    notStepped = step ? 0 : 1;
    if (step) {
      RunStep();
      g_ScreenSteps.steps += 1;
    } else if (waitBefore != 0) {
      g_ScreenSteps.waitedMs += waitBefore - timer.wait;
    }
    sum += timer.lastDelta;
    // A switch requested inside a step ends the catch-up: the old module gets no more steps.
    const bool switching = !owner || !owner->control || owner->control->HasPending();
    if (timer.accumulator < kStepMs || switching) break;
  }
  timer.lastDelta = sum;
  return 1;
}

void CMod_GameBase::OnLostDevice() {
  if (g_DeviceInst) g_DeviceInst->OnLostDevice();
}

bool CMod_GameBase::OnResetDevice() { return g_DeviceInst ? g_DeviceInst->OnResetDevice() : true; }

void CMod_GameBase::ResetCamera() {
  homeEye[0] = 0;
  homeEye[1] = 0;
  homeEye[2] = -1;
  homePitch = 0;
  camera.eye = {0, 0, -1};
  camera.lookAt = {0, 0, 0};
  camera.up = {0, 1, 0};
  camera.UpdateView();
  SetProjectionFov(40);
  camera.UpdateProjection();
  SetupDirectionalLight(light, -1.0f, -2.0f, -1.0f);
}

void CMod_GameBase::SetProjectionFov(float degrees) {
  fovDegrees = degrees;
  camera.fov = degrees * std::numbers::pi_v<float> / 180.0f;
  camera.aspect = kAspect;
  camera.nearZ = kNearZ;
  camera.farZ = kFarZ;
  camera.projection = camera.Perspective(camera.fov);
}

bool CMod_GameBase::BeginLitDraw(DSRenderState& rs) {
  ApplyCamera();
  if (!rs.Begin(g_DeviceInst)) return false;
  rs.device->SetLight(0, light.light);
  rs.device->LightEnable(0, true);
  light.index = 0;
  return true;
}

void CMod_GameBase::ApplyCamera() {
  if (!g_DeviceInst || !g_DeviceInst->camera) return;
  g_DeviceInst->camera->view = camera.view;
  SetProjectionMatrix(camera.projection);
  SetViewMatrix(camera.eye, camera.lookAt, camera.orientation);
}

bool CMod_GameBase::UpdateDebugCamera() {
  if (KeyPressed(plat::VK_RETURN)) {
    camera.eye = {homeEye[0], homeEye[1], homeEye[2]};
    camera.pitch = homePitch;
    camera.MoveFreeLook();
    camera.UpdateProjection();
    return true;
  }
  float side = 0, forward = 0, up = 0;
  bool moved = Axis(plat::VK_RIGHT, plat::VK_LEFT, kSideStep, &side);
  moved = Axis(plat::VK_DOWN, plat::VK_UP, kSideStep, &forward) || moved;
  moved = Axis(plat::VK_NUMPAD0, plat::VK_NUMPAD0 + 5, kRiseStep, &up) || moved;
  camera.strafe = side * kMoveScale;
  camera.advance = forward * kMoveScale;
  camera.rise = up * kMoveScale;
  if (KeyDown(plat::VK_NUMPAD0 + 2)) camera.pitch -= kPitchStep;
  if (KeyDown(plat::VK_NUMPAD0 + 8)) camera.pitch += kPitchStep;
  moved = moved || KeyDown(plat::VK_NUMPAD0 + 2) || KeyDown(plat::VK_NUMPAD0 + 8);
  camera.pitch = std::clamp(camera.pitch, -kPitchLimit, kPitchLimit);
  if (!moved) return false;
  camera.MoveFreeLook();
  camera.UpdateProjection();
  return true;
}

void DSDebugStats::Tick() {
  const uint32_t now = plat::TimeGetTime();
  if (!started) {
    started = true;
    since = now;
  }
  ++frames;
  const uint32_t elapsed = now - since;
  if (elapsed >= 500) {
    fps = frames / (elapsed / 1000.0);
    frames = 0;
    since = now;
  }
  if (--memCountdown < 0) {
    DSMemoryStatus status;
    GetMemoryStatus(&status);
    availMB = status.availPhysical / 1048576.0;
    totalMB = status.totalPhysical / 1048576.0;
    memCountdown = 100;
  }
}

int CMod_GameBase::DrawDebugOverlay(const char* title) {
  if (!ResidentRunning() || !EngineBindings::Current().resident->IsDebugEnabled() || !debugFont) return 0;
  int line = 0;
  char text[128];
  if (title) DrawDebugLine(debugFont, line++, 0xFFFFFF80u, title);
  g_DebugStats.Tick();
  std::snprintf(text, sizeof text, "FPS : [ %.02f ]    /  Mem : [ %5.1f (%5.1f) ] MB\n", g_DebugStats.fps,
                g_DebugStats.availMB, g_DebugStats.totalMB);
  DrawDebugLine(debugFont, line++, kWhite, text);
  if (plat::GlDevice* device = DrawingDevice()) {
    const uint32_t availKB = device->GetAvailableTextureMem() >> 10;
    const uint32_t totalKB = g_DeviceInst->ref->textureMemoryKB;
    std::snprintf(text, sizeof text, "TEX Free:[ %5d/ %5d] (MB)", static_cast<int>(availKB >> 10),
                  static_cast<int>(totalKB >> 10));
    DrawDebugLine(debugFont, line++, kWhite, text);
    std::snprintf(text, sizeof text, "TEX Use :[ %5d ] (MB)", static_cast<int>((totalKB - availKB) >> 10));
    DrawDebugLine(debugFont, line++, kWhite, text);
  }
  return line;
}
