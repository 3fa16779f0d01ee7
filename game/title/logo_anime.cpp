/*
 * Runs the logo sequence as a state machine over the owner's three full-screen sprites. Each timer
 * tick enters a step; OnStep sets up the state's sprites only on its first step, then starts the
 * state's fade and wait from the timing table. Between ticks Update counts frames in the state
 * and, while the fade runs, ApplyFade turns its progress into a colour on one sprite. A state
 * hands the picture on by copying sprite 1 into sprite 2 and fading sprite 2 out over whatever
 * sprite 1 shows next.
 */
#include "game/title/logo_anime.h"

#include <cmath>

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_pack.h"
#include "engine/texture/texture_loader.h"
#include "system/resident/resident_inst.h"

namespace {
// Indices into the owner's texture list.
constexpr int kMakerLogo = 0, kPartnerLogo = 1, kCampaignBackground = 2;

struct LogoTiming {
  uint32_t fadeMs;
  uint32_t waitMs;
};
// By state 0-4: the fade that runs in it and how long it lasts.
constexpr LogoTiming kTimings[] = {{1000, 4000}, {1500, 3000}, {1500, 6000}, {500, 600}, {2000, 2100}};

// An index past the end of the list gives an empty handle instead of failing.
const DSTextureHandle& TextureOf(const LogoAnimeOwner& owner, int n) {
  static const DSTextureHandle none;
  const auto& list = owner.LogoTextures();
  return n < static_cast<int>(list.size()) ? list[static_cast<size_t>(n)] : none;
}

void Fit(CDS_Sprite& sprite, const DSTextureHandle& texture) {
  // The logo sprites keep their full-screen size: only the source follows the picture.
  sprite.SetTextureFit(texture, kWhite, false);
}

bool QrOffered() { return ResourceInst() && ResourceInst()->IsQrEnabled(); }

// The first campaign picture when codes are left, else the plain background; a missing
// picture leaves the sprite as it is.
void ShowCampaignPicture(CDS_Sprite& sprite, const LogoAnimeOwner& owner) {
  // Without a resident module, or once every allowed code is issued, the plain background is shown
  // instead.
  if (!ResourceInst() || ResourceInst()->record.qrIssued >= ResourceInst()->record.qrLimit) {
    Fit(sprite, TextureOf(owner, kCampaignBackground));
    return;
  }
  // Decoded once, when the resident module checked it at start.
  const DSTextureHandle& texture = ResourceInst()->CampaignTexture(0);
  if (!texture.Empty()) Fit(sprite, texture);
}
}  // namespace

void MakePlainWhiteSprite(CDS_Sprite& sprite) {
  sprite.texture.Reset();
  sprite.SetColour(kWhite);
}

// Frames without a tick are counted, except in state -1; a tick hands control to the step.
void CLogoAnime::Update() {
  if (timer.Tick()) {
    RunStep();
  } else if (state != -1) {
    ++stepsInState;
  }
  if (fadeTimer.IsRunning()) ApplyFade();
}

void CLogoAnime::ApplyFade() {
  if (!owner) return;
  const float p = fadeTimer.GetProgress();
  // Progress 0 to 1 becomes 0 to 255: 0.5 gives lround(127.5), which is 128.
  const uint32_t a = static_cast<uint32_t>(std::lround(p * 255.0f));
  // The maker's logo goes from black to full grey; the partner state makes sprite 3 transparent,
  // uncovering sprite 1; later states fade sprite 2 out over sprite 1.
  if (state == LOGO_MAKER) {
    owner->LogoSprite(3).SetColour(OpaqueGrey(a));
  } else if (state == LOGO_PARTNER) {
    owner->LogoSprite(3).SetColour(AlphaWhite(255 - a));
  } else {
    owner->LogoSprite(2).SetColour(AlphaWhite(255 - a));
  }
}

void CLogoAnime::OnStep() {
  if (!owner) return;
  // The sprites are set up once, on the state's first step; later steps only restart the timing.
  if (stepsInState == 0) StepState();
  if (state >= LOGO_MAKER && state <= LOGO_UNCOVER) {
    const LogoTiming& t = kTimings[state];
    fadeTimer.Start(t.fadeMs);
    timer.wait = t.waitMs;
  }
}

void CLogoAnime::StepState() {
  CDS_Sprite& s1 = owner->LogoSprite(1);
  CDS_Sprite& s2 = owner->LogoSprite(2);
  CDS_Sprite& s3 = owner->LogoSprite(3);
  switch (state) {
    case LOGO_MAKER:
      // A fresh fade timer, so no fade from before carries into the new state.
      fadeTimer = STTweenTimer{};
      // All three sprites cover the screen; only sprite 3, the maker's logo, starts visible.
      for (CDS_Sprite* s : {&s1, &s2, &s3}) s->SetRect(0, 0, kScreenW, kScreenH, kWhite);
      Fit(s3, TextureOf(*owner, kMakerLogo));
      s1.visible = 0;
      s2.visible = 0;
      nextState = LOGO_PARTNER;
      break;
    case LOGO_PARTNER:
      fadeTimer = STTweenTimer{};
      Fit(s1, TextureOf(*owner, kPartnerLogo));
      s1.visible = 1;
      // Without QR codes the campaign and flash states are skipped and the partner's logo goes
      // straight to the uncovering.
      if (QrOffered()) {
        nextState = LOGO_CAMPAIGN;
      } else {
        nextState = LOGO_UNCOVER;
      }
      break;
    case LOGO_CAMPAIGN:
      // The partner's logo moves to sprite 2, which fades out, while sprite 1 takes the campaign
      // picture beneath it.
      s2 = s1;
      ShowCampaignPicture(s1, *owner);
      nextState = LOGO_FLASH;
      break;
    case LOGO_FLASH:
      s2 = s1;
      MakePlainWhiteSprite(s1);
      nextState = LOGO_UNCOVER;
      break;
    case LOGO_UNCOVER:
      // The music comes with the uncovering, whichever state led here.
      owner->StartTitleMusic();
      PlayVoiceClip(CLIP_LOGO);
      // Whatever sprite 1 showed fades out on sprite 2; sprite 1 is hidden, so the title shows
      // through.
      s2 = s1;
      s1.visible = 0;
      nextState = LOGO_END;
      break;
    case LOGO_END:
      s1.visible = 0;
      s2.visible = 0;
      nextState = LOGO_DONE;
      break;
    case LOGO_END_SPARE:
      nextState = LOGO_DONE;
      break;
    // No next state is set, so the sequence stays here.
    case LOGO_DONE:
      fadeTimer = STTweenTimer{};
      s1.Clear();
      s2.Clear();
      s3.Clear();
      break;
    default:
      break;
  }
}
