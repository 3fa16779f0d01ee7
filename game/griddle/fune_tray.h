#pragma once
// The serving trays: every served ball flies in an arc from its hole into a boat-shaped tray
// that holds six. A full tray rests, shows a picture burst and slides away while an empty one
// slides in from behind. The holder owns the two trays and tells its listener about them.
#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/anime_model.h"
#include "game/griddle/ball_fx.h"

class CModule;
struct DSRenderState;

inline constexpr uint32_t kTrayBalls = 6;
inline constexpr int kTrayBurstSprites = 5;

// Events sent to the listener (OnGameEvent(0, kind, 0, 0)).
enum TrayEvent : int32_t { TRAY_EVENT_REPLACED = 3, TRAY_EVENT_LEAVING_TOUCHED = 4, TRAY_EVENT_RECEIVING_TOUCHED = 5 };

// A ball flying into its tray place: 3 units high at mid-flight, swelling by 30 %.
class CFUNEKuru : public CDS_AnimeModel {
 public:
  void Interpolate(float t, float outPosition[3], float* outValue) override;
};

// A burst picture that fades out by itself when its time is up.
class CFuneBurstSpr : public FIT3D_Spr {
 protected:
  void OnWaitOver() override;
};

struct CFuneTray {
  void ShowBurst(int32_t kind, uint32_t ms);
  void UpdateScreenRect(bool force);
  // Every flight stopped, no ball held.
  void Empty();
  // The tray's target and its places from there.
  void ParkAt(const float position[3]);
  bool InStartDelay() const { return tray.clock.IsActive() && tray.clock.elapsed < 0.0f; }

  CFUNEKuru balls[kTrayBalls];
  CDS_AnimeModel tray;
  float accumulator = 0.0f;
  CFuneBurstSpr sprites[kTrayBurstSprites];
  DSRect screenRect;
  DSRect spriteArea;
  uint32_t count = 0;
  uint8_t rectDirty = 1;
};

class CFuneTrayHolder {
 public:
  void Init(CModule* owner);
  void Update(float dtMs);
  void AddServedBall(const float holePosition[3], float size);
  void HandleTouch(const DSPoint& point);
  bool CanHoldLeavingTray();
  void DrawModels(DSRenderState& rs);
  void DrawSprites();
  void SetShown(bool show, bool animate);
  void Swap();
  // Into one tray: a full tray is emptied first.
  void AddBall(CFuneTray& t, const float p[3], float size);

  CFuneTray& Receiving() { return trays[receiving]; }
  CFuneTray& Other() { return trays[other]; }

  CModule* listener = nullptr;
  DSMeshHandle trayMesh;
  DSMeshHandle ballMesh;
  CFuneTray trays[2];
  uint32_t receiving = 0;
  uint32_t other = 1;
  uint8_t swapping = 0;
  uint8_t shown = 1;

 private:
  void TrayInit(CFuneTray& t);
  void UpdateTray(CFuneTray& t, float dtMs);
  bool TrayDrawn(uint32_t index) const;
  void Raise(int32_t kind);
};
