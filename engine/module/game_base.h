#pragma once
// CMod_GameBase: the common base of the switchable screens. Its Init does what every screen
// start does (scene id, coins blocked, fade in, device instance, debug font, camera, step
// controller reset); its Update runs the screen's state step in fixed 16 ms steps with
// catch-up.
#include <cstdint>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/light.h"
#include "engine/module/frame_timer.h"
#include "engine/module/module.h"
#include "engine/texture/texture.h"

class CDS_Font;
struct DSRenderState;

class CMod_GameBase : public CMyModuleBase, public STControl {
 public:
  CMod_GameBase(CMyApp* owner, int32_t variant);
  ~CMod_GameBase() override;

  bool Init() override;
  void Release() override;
  int Update() override;
  void OnLostDevice() override;
  bool OnResetDevice() override;

  // The debug text; the number of lines drawn.
  int DrawDebugOverlay(const char* title);
  // The camera's defaults (eye (0, 0, -1) towards the origin, 40 degrees) and the light.
  void ResetCamera();
  void SetProjectionFov(float degrees);
  // The camera into the device instance's camera block for the draws that follow.
  void ApplyCamera();
  // A 3D screen's draw begins: its camera applied, the render state begun on the shared device
  // instance and the screen's light as light 0; false (draw nothing) without a device.
  bool BeginLitDraw(DSRenderState& rs);
  // The free-look debug camera from the keys held; true when it moved.
  bool UpdateDebugCamera();

  int32_t touchX = 0, touchY = 0;
  float touchXf = 0, touchYf = 0;
  uint32_t touchDown = 0;
  uint32_t touchPressed = 0;
  DSLight light;
  STCamera camera;
  float homeEye[3] = {0, 0, 0};
  float homePitch = 0;
  float fovDegrees = 0;
  CDS_Font* debugFont = nullptr;
  // Filled by the screen's Init from its texture table (LoadTextureList); released with the
  // module.
  std::vector<DSTextureHandle> textures;

 private:
  void TakeTouchSnapshot();
};

// The overlay's program-wide figures: frames per second (recomputed when 500 ms or more have
// passed) and the physical memory in MiB (refreshed at the first call and every 101st).
struct DSDebugStats {
  uint32_t frames = 0;
  uint32_t since = 0;
  bool started = false;
  double fps = 0;
  int32_t memCountdown = -1;
  double availMB = 0, totalMB = 0;
  void Tick();
};
extern DSDebugStats g_DebugStats;
