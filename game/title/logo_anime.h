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

// The sequence's states: what the screen shows in each.
enum LogoState : int32_t {
  LOGO_MAKER = 0,      // the maker's logo brightens out of black (4 s)
  LOGO_PARTNER = 1,    // the maker's logo fades out, uncovering the partner's (3 s)
  LOGO_CAMPAIGN = 2,   // with QR codes offered: the partner's logo fades out, uncovering a campaign picture (6 s)
  LOGO_FLASH = 3,      // the picture fades out to white (0.6 s)
  LOGO_UNCOVER = 4,    // the title music and the logo voice; the picture on top fades out, uncovering the title (2.1 s)
  LOGO_END = 5,        // the sprites hidden
  LOGO_END_SPARE = 6,  // nothing: on to done
  LOGO_DONE = 100,     // the sprites cleared; the sequence stays here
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
