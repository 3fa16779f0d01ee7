// The fatal-error screen's picture, read back from the canvas: gradient bands, the picture's
// place, its black sides and the centred error number; and the message box's text slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/allocator.h"
#include "engine/fatal/fatal_error_screen.h"
#include "engine/fatal/message_box.h"
#include "engine/geometry/colour.h"
#include "platform/gfx/canvas2d.h"
#include "platform/gfx/picture.h"
#include "platform/os/message_box.h"
#include "platform/window/window.h"
#include "tests/support/error_screen_fixture.h"
#include "tests/support/scoped_globals.h"

namespace {

constexpr uint32_t kBandArgb = 0xFF4000E0;

uint8_t Red(uint32_t argb) { return static_cast<uint8_t>(argb >> 16); }

class FatalScreen : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseFatalErrorScreen();
    ReleaseMessageBoxText();
  }
  ScopedSystemAllocator allocator_;
};

TEST_F(FatalScreen, ColourWordsHaveRedInTheLowByte) {
  EXPECT_EQ(ColorRefToArgb(0xE00040), kBandArgb);
  EXPECT_EQ(ColorRefToArgb(0x000040), 0xFF400000u);
  EXPECT_EQ(ColorRefToArgb(0xFFFFFF), kWhite);
}

// 180 bands; each channel steps by (delta x i + 178) / 179 truncated toward zero, so a falling
// ramp keeps its top value for two bands while a rising one starts at once.
TEST_F(FatalScreen, GradientBandsFollowTheTable) {
  struct Case {
    uint32_t top, bottom;
    int row;
    uint8_t red;
  };
  const Case cases[] = {
      {0x00, 0xB3, 0, 0},     {0x00, 0xB3, 1, 1},     {0x00, 0xB3, 90, 90},   {0x00, 0xB3, 179, 179},
      {0xB3, 0x00, 0, 179},   {0xB3, 0x00, 1, 179},   {0xB3, 0x00, 2, 178},   {0xB3, 0x00, 178, 2},
      {0xB3, 0x00, 179, 0},
  };
  for (const Case& c : cases) {
    plat::Canvas2D dc(4, 180, kWhite);
    FillGradientRect(dc, plat::Rect{0, 0, 4, 180}, c.top, c.bottom);
    EXPECT_EQ(Red(dc.At(2, c.row)), c.red) << std::hex << c.top << "->" << c.bottom << " row " << std::dec << c.row;
  }
}

TEST_F(FatalScreen, GradientOverMoreOrFewerRowsThanBands) {
  plat::Canvas2D tall(1, 360, kWhite), ramp(1, 180, kWhite), shortOne(1, 90, kWhite);
  FillGradientRect(tall, plat::Rect{0, 0, 1, 360}, 0x00, 0xB3);
  FillGradientRect(ramp, plat::Rect{0, 0, 1, 180}, 0x00, 0xB3);
  FillGradientRect(shortOne, plat::Rect{0, 0, 1, 90}, 0x00, 0xB3);
  for (int j = 0; j < 180; ++j) {
    EXPECT_EQ(tall.At(0, 2 * j), ramp.At(0, j));
    EXPECT_EQ(tall.At(0, 2 * j + 1), ramp.At(0, j));
  }
  // Over 90 rows band j covers no row for even j: row k shows colour 2k + 1.
  for (int k = 0; k < 90; ++k) EXPECT_EQ(shortOne.At(0, k), ramp.At(0, 2 * k + 1)) << k;
}

TEST_F(FatalScreen, NegativeRectanglesPaintNothing) {
  plat::Canvas2D dc(8, 8, kWhite);
  FillGradientRect(dc, plat::Rect{0, 5, 8, 2}, 0xE00040, 0);
  FillGradientRect(dc, plat::Rect{6, 0, 2, 8}, 0xE00040, 0);
  FillSolidRect(dc, plat::Rect{6, 0, 2, 8}, 0);
  for (uint32_t p : dc.Pixels()) EXPECT_EQ(p, kWhite);
}

TEST_F(FatalScreen, FrameLayoutOnTheFullClientArea) {
  errfixture::ErrResFolder files(true, true);
  ASSERT_TRUE(PrepareFatalErrorScreen(false));
  ASSERT_TRUE(FatalScreenHasPicture());
  ASSERT_TRUE(FatalScreenHasSound());
  plat::Canvas2D dc(1024, 768, kWhite);
  DrawFatalErrorFrame(dc, 7);
  // Bands: the colour at the far edges, black next to the picture.
  EXPECT_EQ(dc.At(0, 0), kBandArgb);
  EXPECT_EQ(dc.At(1023, 767), kBandArgb);
  EXPECT_LT(Red(dc.At(500, 263)), 2);
  EXPECT_LT(Red(dc.At(500, 504)), 2);
  // Black sides of the picture, the picture itself at (352, 264).
  EXPECT_EQ(dc.At(0, 264), kBlack);
  EXPECT_EQ(dc.At(351, 503), kBlack);
  EXPECT_EQ(dc.At(672, 264), kBlack);
  EXPECT_EQ(dc.At(1023, 400), kBlack);
  EXPECT_EQ(dc.At(352, 264), errfixture::PictureColour(0, 0));
  EXPECT_EQ(dc.At(671, 423), errfixture::PictureColour(319, 159));
}

// The text is the code with four digits, centred in the lower third of the picture and drawn
// from its top in dark red: the picture area equals the bare picture with that text over it.
TEST_F(FatalScreen, ErrorNumberCentredInTheLowerThird) {
  errfixture::ErrResFolder files(true, false);
  ASSERT_TRUE(PrepareFatalErrorScreen(false));
  ASSERT_TRUE(FatalScreenHasFont());
  auto font = plat::CanvasFont::Open(25);
  ASSERT_NE(font, nullptr);
  const auto bmp = errfixture::MakeBmp(320, 240);
  plat::Picture picture;
  ASSERT_TRUE(plat::DecodePicture(bmp.data(), bmp.size(), picture));
  for (int code : {7, 123}) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "ERROR No. ( %04d )", code);
    plat::Canvas2D dc(1024, 768, kWhite), bare(1024, 768, kWhite);
    DrawFatalErrorFrame(dc, code);
    bare.Blit(picture, 352, 264, 320, 240);
    bare.DrawTextCentred(*font, expected, 352, 424, 672, 0xFF400000);
    int changed = 0, minX = 1024, maxX = -1;
    for (int y = 264; y < 504; ++y) {
      for (int x = 352; x < 672; ++x) {
        ASSERT_EQ(dc.At(x, y), bare.At(x, y)) << expected << " at " << x << "," << y;
        if (dc.At(x, y) == errfixture::PictureColour(x - 352, y - 264)) continue;
        ASSERT_GE(y, 424);
        ++changed;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
    EXPECT_GT(changed, 200) << expected;
    EXPECT_NEAR((minX + maxX) / 2.0, 512, 4) << expected;
  }
}

TEST_F(FatalScreen, SmallClientPutsThePictureAtANegativePlace) {
  errfixture::ErrResFolder files(true, false);
  ASSERT_TRUE(PrepareFatalErrorScreen(false));
  plat::Canvas2D dc(200, 100, kWhite);
  DrawFatalErrorFrame(dc, 9);
  // bx = -60, by = -70: no band and no side is left to paint; the text starts at row 90.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(dc.At(x, y), errfixture::PictureColour(x + 60, y + 70)) << x << "," << y;
}

TEST_F(FatalScreen, MissingFilesLeaveThePictureAreaWhite) {
  errfixture::ErrResFolder files(false, false);
  ASSERT_TRUE(PrepareFatalErrorScreen(true));
  EXPECT_TRUE(FatalScreenHasReserve());
  EXPECT_FALSE(FatalScreenHasPicture());
  EXPECT_FALSE(FatalScreenHasSound());
  plat::Canvas2D dc(1024, 768, kWhite);
  DrawFatalErrorFrame(dc, 9);
  EXPECT_EQ(dc.At(352, 264), kWhite);
  EXPECT_EQ(dc.At(671, 300), kWhite);
  EXPECT_EQ(dc.At(0, 0), kBandArgb);
  ReleaseFatalErrorScreen();
  EXPECT_FALSE(FatalScreenHasReserve());
}

TEST_F(FatalScreen, NoAllocatorMeansNothingIsPrepared) {
  errfixture::ErrResFolder files(true, true);
  ScopedGlobal<G_SYSTEM_ALLOCATOR*> noAllocator(g_SystemAllocator, nullptr);
  EXPECT_FALSE(PrepareFatalErrorScreen(false));
  EXPECT_FALSE(FatalScreenHasFont());
  EXPECT_FALSE(FatalScreenHasPicture());
}

TEST_F(FatalScreen, MessageBoxTextGrowsAndDropsWhatNeverFits) {
  plat::SetMessageBoxGraphical(false);
  ::testing::internal::CaptureStderr();
  const std::string longText(5000, 'x');
  EXPECT_EQ(ShowMessageBoxFormat(MB_ICONEXCLAMATION, "Error running = No:( %04d )         \n\n%s", 9, longText.c_str()),
            IDOK);
  ASSERT_NE(MessageBoxText(), nullptr);
  EXPECT_EQ(std::string(MessageBoxText()), "Error running = No:( 0009 )         \n\n" + longText);
  const std::string huge(131072, 'y');
  EXPECT_EQ(ShowMessageBoxFormat(MB_DEFAULT_TYPE, "%s", huge.c_str()), IDOK);
  EXPECT_EQ(MessageBoxText(), nullptr);
  // One byte less fits in the largest buffer.
  ShowMessageBoxFormat(MB_DEFAULT_TYPE, "%s", huge.substr(1).c_str());
  EXPECT_NE(MessageBoxText(), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error running = No:( 0009 )"), std::string::npos);
}

}  // namespace
