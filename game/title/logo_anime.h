#pragma once
// CLogoAnime: the opening of the first title. The maker's logo brightens out of black, gives
// way to the partner's logo, then (with QR codes offered) to a campaign picture and a white
// flash, and finally uncovers the title. It draws nothing itself: it sets the textures,
// colours and visibility of the owner's three full-screen sprites, which the owner draws last.
#include <cstdint>
#include <vector>

#include "engine/geometry/tween_timer.h"
#include "engine/module/frame_timer.h"
#include "engine/sprite/sprite.h"
#include "engine/texture/texture.h"

// The owner's side: its three logo sprites, its texture list (maker's logo, partner's logo,
// the plain campaign background) and the title music's start.
class LogoAnimeOwner {
 public:
  virtual ~LogoAnimeOwner() = default;
  virtual CDS_Sprite& LogoSprite(int n) = 0;  // 1, 2 or 3; 3 lies on top
  virtual const std::vector<DSTextureHandle>& LogoTextures() const = 0;
  virtual void StartTitleMusic() = 0;
};

enum LogoState : int32_t {
  LOGO_MAKER = 0,
  LOGO_PARTNER = 1,
  LOGO_CAMPAIGN = 2,
  LOGO_FLASH = 3,
  LOGO_UNCOVER = 4,
  LOGO_END = 5,
  LOGO_END_SPARE = 6,
  LOGO_DONE = 100,
};

class CLogoAnime : public STControl {
 public:
  // One step at most, then the fade of the state.
  void Update();
  void OnStep() override;

  LogoAnimeOwner* owner = nullptr;
  STTweenTimer fadeTimer;

 private:
  void StepState();
  void ApplyFade();
};

// An empty texture and four opaque white corners.
void MakePlainWhiteSprite(CDS_Sprite& sprite);
