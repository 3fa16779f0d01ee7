#include "system/resident/credit_panel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/texture/texture_loader.h"

namespace {
constexpr int kDigitX = 956;
constexpr int kDigitY = 706;
constexpr int kDigitW = 28;
constexpr int kDigitH = 32;
constexpr int kDigitSpacing = 2;
constexpr float kPictureLeftOfDigit = 140;
constexpr float kSlideDistance = 300;
constexpr uint32_t kSlideMs = 500;
}  // namespace

bool CreditPanel::Load() {
  std::vector<DSTextureHandle> glyphs(10);
  char name[64];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(name, sizeof name, ".\\data\\img\\KP006_%03d.png", i);
    LoadTextureFile(name, glyphs[static_cast<size_t>(i)], 0, nullptr);
  }
  const bool ok = digits.InitTextures(1, glyphs, kDigitW, kDigitH) &&
                  digits.SetLayout(kDigitX, kDigitY, kDigitSpacing, 0, 0);
  digits.SetColour(kWhite);
  DSTextureHandle pictureTexture;
  LoadTextureFile(".\\data\\img\\KP006.png", pictureTexture, 0, nullptr);
  picture.SetTextureFit(pictureTexture, kWhite, true);
  ApplyPosition(0, 0, kWhite);
  return ok;
}

void CreditPanel::ShowCredits(uint32_t credits) {
  digit_ = static_cast<int32_t>(std::min<uint32_t>(credits / 10, 9));
  if (!digits.cells.empty()) digits.SetNumber(digit_, 0);
}

void CreditPanel::ApplyPosition(float x, float y, uint32_t colour) {
  if (!digits.cells.empty()) {
    digits.SetLayout(kDigitX + static_cast<int>(x), kDigitY + static_cast<int>(y), kDigitSpacing, 0, 0);
    digits.SetColour(colour);
  }
  float w = 0, h = 0;
  if (!picture.GetTextureSize(w, h)) w = h = 0;
  picture.dest = DSRect{kDigitX - kPictureLeftOfDigit + x, kDigitY + y, w, h};
  picture.SetQuad(picture.dest);
  picture.SetColour(colour);
}

void CreditPanel::Slide(int32_t newMode, bool animate, uint32_t credits) {
  int32_t act = newMode;
  if (newMode == kCreditPanelAuto) act = credits == 0 ? kCreditPanelOut : kCreditPanelIn;
  if (act == kCreditPanelOut) {
    if (in) {
      if (animate) {
        visible = 1;
        SetPosition(kClear, kSlideDistance, 0);
        StartMotion(0, kWhite, kSlideMs, -kSlideDistance, 0, false);
      } else {
        visible = 0;
      }
    }
    in = 0;
  } else {
    if (!in && animate) {
      SetPosition(kWhite, 0, 0);
      StartMotion(0, kClear, kSlideMs, kSlideDistance, 0, false);
    }
    visible = 1;
    in = 1;
  }
  mode = newMode;
}

void CreditPanel::FollowCredits(uint32_t credits) {
  if (mode != kCreditPanelAuto) return;
  if (credits == 0 && in) Slide(kCreditPanelOut, true, credits);
  if (credits != 0 && !in) Slide(kCreditPanelIn, true, credits);
  mode = kCreditPanelAuto;
}

void CreditPanel::Reset(uint32_t credits) { Slide(kCreditPanelOut, false, credits); }

void CreditPanel::Draw() const {
  if (!visible) return;
  picture.Draw();
  DrawSprites(digits.cells);
}
