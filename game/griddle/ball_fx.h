#pragma once
// The effect sprites of a griddle hole, fitted over the ball's projected rectangle: smoke, the
// red tap hint, the pop of a burning ball and the burnt mark. Each shows and hides with a short
// tween of scale and colour; the smoke and the tap hint hide by themselves when their time is up.
#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/module/frame_timer.h"
#include "engine/sprite/anime_spr.h"

class FIT3D_Spr : public CDS_AnimeSpr {
 public:
  void ShowFrame(const DSTextureHandle& frame) override;
  void Reset();
  // Sized s times the rectangle and centred on it.
  virtual void FitToRect(const DSRect& rect, float s);
  // One 16 ms step of the griddle: the wait, the fade and the frames.
  void StepTimers(float dtMs = static_cast<float>(kStepMs));
  bool IsShown() const { return active != 0; }
  // Tweens from (scale0, colour0) to (scale1, colour1) over ms, after the delay.
  void Tween(float scale0, uint32_t colour0, float scale1, uint32_t colour1, float ms, float delay = 0.0f);
  void StartWait(uint32_t ms);
  void ShowLooping(bool on, uint32_t ms, uint32_t frameMs, uint32_t shownColour, float hideScale);

  STFrameTimer wait;
  uint8_t active = 0;

 protected:
  // An active sprite whose wait has run out.
  virtual void OnWaitOver() {}
};

// Smoke over a burnt or burning ball.
class SMOKE_Spr : public FIT3D_Spr {
 public:
  void Show(bool on, uint32_t ms);

 protected:
  void OnWaitOver() override { Show(false, 0); }
};

// The red ring that tells the player which ball to press first.
class REDHIT_Spr : public FIT3D_Spr {
 public:
  void Show(bool on, uint32_t ms);

 protected:
  void OnWaitOver() override { Show(false, 0); }
};

// The pop of a ball burning: five 50 ms steps of growth and colour.
class BOM_Spr : public FIT3D_Spr {
 public:
  void FitToRect(const DSRect& rect, float s) override;
  void Show(bool on);
  void Step();
  int32_t step = 0;
};

// The black mark a burnt ball leaves until the brush wipes it.
class KOGE_Spr : public FIT3D_Spr {
 public:
  void Show(bool on);
  void SetPicture(const DSTextureHandle& texture);
  int32_t step = 0;
};
