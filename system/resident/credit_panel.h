#pragma once
// The credit panel: one digit of plays bought (at most 9) with the credit picture to its left,
// sliding in from the right and out to the right.
#include <cstdint>

#include "engine/sprite/posc_anime.h"
#include "engine/sprite/sprite.h"
#include "engine/text/str_disp.h"

inline constexpr int32_t kCreditPanelOut = 0;
inline constexpr int32_t kCreditPanelIn = 1;
inline constexpr int32_t kCreditPanelAuto = 2;  // in while credits stand, else out

class CreditPanel : public CDS_POSCAnime {
 public:
  // The ten digit pictures and the credit picture; false when a digit picture is missing.
  bool Load();
  // Shows min(credits / 10, 9).
  void ShowCredits(uint32_t credits);
  void Slide(int32_t newMode, bool animate, uint32_t credits);
  // In automatic mode, after the credits changed: slides in when credits stand and the panel
  // is out or on its way out, and out when none stand and it is in. Judged by `in`, not by
  // `visible`: a panel sliding out is still drawn but must come back for the next coin.
  void FollowCredits(uint32_t credits);
  // Away at once without the slide; automatic mode off.
  void Reset(uint32_t credits);
  // Moves the group to (x, y) from its place with the colour on every part.
  void ApplyPosition(float x, float y, uint32_t colour) override;
  void Draw() const;

  int32_t Digit() const { return digit_; }

  CNumDisp digits;
  CDS_Sprite picture;
  uint8_t visible = 0;  // shown
  uint8_t in = 0;
  int32_t mode = kCreditPanelOut;

 private:
  int32_t digit_ = 0;
};
