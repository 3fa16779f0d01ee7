#pragma once
// The tool icons that move over the plate: the pick that follows the finger, the batter cup that
// pours a new ball and the oil brush that wipes a burnt hole. An icon shows up at its first
// queued point, follows the points one by one, lingers after the last, fades out and hides.
#include <cstdint>
#include <vector>

#include "engine/geometry/rect.h"
#include "engine/geometry/tween_timer.h"
#include "engine/module/frame_timer.h"
#include "engine/sprite/anime_spr.h"

enum HXIconMode : uint32_t { ICON_FOLLOW = 0, ICON_LINGER = 1, ICON_FADE = 2, ICON_HIDDEN = 3 };

struct HXTrailPoint {
  float x, y;
  uint32_t ms;
  uint32_t jump;
};

class HXAnimeIcon : public CDS_AnimeSpr {
 public:
  HXAnimeIcon();

  // Goes to p: from hidden it shows up near p and gets there in hiddenMs, else in shownMs.
  void AddPoint(const DSPoint& p, uint32_t hiddenMs, uint32_t shownMs);
  void Update();
  void Hide();
  void SetMode(uint32_t m);
  bool PopPoint(HXTrailPoint& out);
  // Where the icon stands now (its top-left corner).
  DSPoint Where() const;
  bool IsMoving() const { return CDS_AnimeObj::IsActive(); }

  STFrameTimer tick;
  uint32_t mode = ICON_HIDDEN;
  STTweenFloat alpha;
  std::vector<HXTrailPoint> trail;
  STTweenTimer trailTimer;
  uint8_t jumping = 0;
  float pointOffsetX = 0.0f, pointOffsetY = 0.0f;
  uint32_t linger = 500;
  float appearX = 0.0f, appearY = -50.0f;

 protected:
  virtual void OnTick() {}
  virtual void OnMode(uint32_t) {}
  // The picture, its pivot, offsets, linger and size factor, then hidden.
  void SetupIcon(const DSTextureHandle& picture, float sizeFactor, uint32_t lingerMs, size_t capacity);
  void SetVertexAlpha(uint32_t colour);
  // Re-targets the icon where it stands, keeping its angle.
  void StandStill();
};

class PICKCus : public HXAnimeIcon {
 public:
  void Init();

 protected:
  void OnMode(uint32_t m) override;
};

class DASICup : public HXAnimeIcon {
 public:
  void Init();
  int32_t pourCounter = 0;
  uint8_t tilted = 0;
  uint8_t following = 0;

 protected:
  void OnTick() override;
  void OnMode(uint32_t m) override;
};

class ABURAHiki : public HXAnimeIcon {
 public:
  void Init();
  uint8_t brushing = 0;
  int32_t phase = 0;

 protected:
  void OnTick() override;
  void OnMode(uint32_t m) override;
};
