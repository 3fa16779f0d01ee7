#include <gtest/gtest.h>

#include <vector>

#include "game/title/logo_anime.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_globals.h"

namespace {

struct Owner : LogoAnimeOwner {
  // n is 1-based: logo sprite 1 maps to sprites[0].
  CDS_Sprite& LogoSprite(int n) override { return sprites[n - 1]; }
  const std::vector<DSTextureHandle>& LogoTextures() const override { return textures; }
  void StartTitleMusic() override { musicAt.push_back(plat::TimeGetTime()); }
  CDS_Sprite sprites[3];
  std::vector<DSTextureHandle> textures = std::vector<DSTextureHandle>(3);
  std::vector<uint32_t> musicAt;
};

class LogoSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    logo.owner = &owner;
    // The owner must be set before Reset. Setting nextState and calling Update once then enters
    // the maker's state.
    logo.Reset();
    logo.nextState = LOGO_MAKER;
    logo.Update();
  }
  // 16 ms frames until the clock has moved ms on.
  void Run(uint32_t ms) {
    // ms is rounded up to a multiple of 16, one Update per 16 ms step.
    for (uint32_t t = 0; t < ms; t += 16) {
      plat::testclock::Advance(16);
      logo.Update();
    }
  }

  // Starting at 50000 lets the music time be checked as an offset from the start.
  ScopedTestClock clock_{50000};
  Owner owner;
  CLogoAnime logo;
};

TEST_F(LogoSequence, WithoutQrCodesTheMakerThePartnerAndTheUncoveringTakeAbout9Seconds) {
  EXPECT_EQ(logo.state, LOGO_MAKER);
  EXPECT_TRUE(owner.sprites[2].visible);
  EXPECT_FALSE(owner.sprites[0].visible);
  Run(496);
  // Half of the 1,000 ms brightening: opaque middle grey.
  const uint32_t grey = owner.sprites[2].vtx[0].colour;
  EXPECT_EQ(grey >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<double>(grey & 0xFF), 128.0, 3.0);
  EXPECT_EQ(grey & 0xFF, grey >> 8 & 0xFF);
  EXPECT_EQ(grey & 0xFF, grey >> 16 & 0xFF);
  // The maker's logo holds for 4000 ms in all before the partner's state.
  Run(4000 - 496);
  EXPECT_EQ(logo.state, LOGO_PARTNER);
  EXPECT_TRUE(owner.sprites[0].visible);
  Run(750);
  // The maker's logo fades out over the partner's.
  EXPECT_NEAR(static_cast<double>(owner.sprites[2].vtx[0].colour >> 24), 128.0, 3.0);
  Run(3000 - 750);
  EXPECT_EQ(logo.state, LOGO_UNCOVER);
  ASSERT_EQ(owner.musicAt.size(), 1u);
  // The music starts once, at 4000 + 3000 ms, when the uncovering begins.
  EXPECT_NEAR(static_cast<double>(owner.musicAt[0] - 50000), 7000.0, 32.0);
  EXPECT_FALSE(owner.sprites[0].visible);
  // 2100 ms of uncovering plus two frames of slack.
  Run(2100 + 64);
  EXPECT_EQ(logo.state, LOGO_DONE);
  for (const CDS_Sprite& s : owner.sprites) {
    EXPECT_FALSE(s.visible);
    EXPECT_FALSE(s.texture);
  }
  EXPECT_EQ(owner.musicAt.size(), 1u);
}

TEST_F(LogoSequence, SkippingEndsAtOnceWithoutTheMusicAndARestartRunsFromTheMakersLogo) {
  Run(4100);
  ASSERT_EQ(logo.state, LOGO_PARTNER);
  logo.nextState = LOGO_DONE;
  // The skip asks for LOGO_DONE and zeroes the timer's wait, so the change happens on the next
  // frame.
  logo.timer.wait = 0;
  Run(32);
  EXPECT_EQ(logo.state, LOGO_DONE);
  EXPECT_FALSE(owner.sprites[0].visible);
  EXPECT_TRUE(owner.musicAt.empty());
  logo.Reset();
  logo.nextState = LOGO_MAKER;
  logo.Update();
  EXPECT_EQ(logo.state, LOGO_MAKER);
  EXPECT_TRUE(owner.sprites[2].visible);
  // A restart puts the maker's sprite back at the full 1024 x 768 screen.
  EXPECT_EQ(owner.sprites[2].dest.w, 1024.0f);
  EXPECT_EQ(owner.sprites[2].dest.h, 768.0f);
}

TEST(LogoPlainWhite, DropsTheTextureAndTurnsEveryCornerWhite) {
  CDS_Sprite s;
  s.SetRect(0, 0, 10, 10, 0x12345678);
  MakePlainWhiteSprite(s);
  EXPECT_FALSE(s.texture);
  for (const auto& v : s.vtx) EXPECT_EQ(v.colour, 0xFFFFFFFFu);
}

}  // namespace
