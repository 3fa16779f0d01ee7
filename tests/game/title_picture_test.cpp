// What the title draws, read back from the frame: the attract's veil, logo and coin picture,
// the touch prompt, the number displays, the latest-play curtain and the used-up panel.
#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/sound/sound_ids.h"
#include "game/title/title.h"
#include "system/record/play_result.h"
#include "tests/game/read_back.h"
#include "tests/game/title_credits.h"
#include "tests/support/scoped_globals.h"

namespace {

constexpr int kFramesPerSecond = 63;  // 16 ms frames

// The pictures' own colours.
constexpr uint32_t kLogoBoard = 0xFFFFF0C0, kLogoText = 0xFFC04000;
constexpr uint32_t kLabelDark = 0xFF101010;
constexpr uint32_t kPromptPink = 0xFFE02060;
constexpr uint32_t kBigDigit = 0xFFFFE040;
constexpr uint32_t kScoreBoard = 0xFFFFF0D0;

// Where the pictures stand (their places, and the kit pictures' sizes).
constexpr ScreenBox kLogoBox{246, 200, 532, 260};
constexpr ScreenBox kCoinBox{355, 567, 314, 52};
constexpr ScreenBox kPromptBox{279, 342, 466, 84};
constexpr ScreenBox kUsedUpBox{265, 331, 494, 96};

// A colour under the start prompt's veil (a quarter black).
constexpr uint32_t UnderPromptVeil(uint32_t c) {
  uint32_t out = kBlack;
  for (int s : {0, 8, 16}) out |= ((c >> s & 0xFF) * 3 / 4) << s;
  return out;
}

class TitlePicture : public ReadBackTest {
 protected:
  ScopedAppLink appLink_;

  bool RunToState(CMod_Title& t, int32_t state, int seconds) {
    return RunUntil(t, [&] { return t.state == state; }, seconds * kFramesPerSecond);
  }
  // A touch without credit skips the logos; the attract begins.
  void ToAttractStart(CMod_Title& t) {
    Frames(t, 3);
    Press(500, 600);
    Frame(t);
    Lift();
    // Drawn: the tests look at the attract's first frame.
    ASSERT_TRUE(WatchUntil(t, [&] { return t.state == TITLE_ATTRACT_START; }, 10 * kFramesPerSecond));
  }
  void CreditsStanding(CMod_Title& t, uint32_t credits) { ::CreditsStanding(t, Resident(), credits); }
  int Count(const ScreenBox& b, uint32_t colour, int tolerance = 30) { return CountNear(Capture(), b, colour, tolerance); }
  // Frames of `n` in which `box` shows at least `min` pixels of `colour`.
  int FramesShowing(CMod_Title& t, int n, const ScreenBox& box, uint32_t colour, int min) {
    int shown = 0;
    for (int i = 0; i < n; ++i) {
      Frame(t);
      shown += Count(box, colour) >= min;
    }
    return shown;
  }
};

// ---- the attract ----

TEST_F(TitlePicture, TheAttractVeilsTheGriddleUnderTheLogoTheCornerAndTheCoinPicture) {
  auto t = Start<CMod_Title>(MOD_TITLE, 0);
  ToAttractStart(*t);
  // The background beside the plate, before the veil and under it (half-opaque black).
  const int px[][2] = {{990, 40}, {960, 250}, {1010, 400}};
  std::vector<uint32_t> before;
  for (const auto& p : px) before.push_back(Pixel(p[0], p[1]));
  EXPECT_EQ(Count(kLogoBox, kLogoBoard), 0) << "the logo grows in after 1 s";
  ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT, 5));
  Frames(*t, 20);
  for (size_t i = 0; i < before.size(); ++i) {
    const uint32_t now = Pixel(px[i][0], px[i][1]);
    for (int s : {0, 8, 16})
      EXPECT_NEAR(Channel(now, s), Channel(before[i], s) / 2, 6) << std::hex << before[i] << " " << now << " at " << i;
  }
  // The logo over the veil: its board and its lettering in its box, nothing of it beside it.
  EXPECT_GT(Count(kLogoBox, kLogoBoard), 60000);
  EXPECT_GT(Count(kLogoBox, kLogoText), 3000);
  EXPECT_TRUE(Near(Pixel(kLogoBox.x + 40, kLogoBox.y + 130), kLogoBoard, 16)) << std::hex << Pixel(286, 330);
  EXPECT_EQ(Count({kLogoBox.x - 30, kLogoBox.y, 24, kLogoBox.h}, kLogoBoard), 0);
  EXPECT_EQ(Count({kLogoBox.x + kLogoBox.w + 6, kLogoBox.y, 24, kLogoBox.h}, kLogoBoard), 0);
  // The corner picture at the lower left: its dark brown label.
  EXPECT_GT(Count({16, 716, 300, 44}, 0xFF402010, 12), 4000);
  // The coin picture blinks at its place: 700 ms shown, 300 ms hidden.
  const int shown = FramesShowing(*t, 2 * kFramesPerSecond, kCoinBox, kWhite, 1000);
  EXPECT_NEAR(shown, 2 * 44, 4);
  WatchUntil(*t, [&] { return Count(kCoinBox, kWhite) > 1000; }, kFramesPerSecond);
  EXPECT_GT(Count(kCoinBox, kLabelDark, 8), 8000);
  EXPECT_EQ(Count({kCoinBox.x, kCoinBox.y + kCoinBox.h + 4, kCoinBox.w, 20}, kWhite), 0);
  EXPECT_EQ(Count({kCoinBox.x - 24, kCoinBox.y, 20, kCoinBox.h}, kWhite), 0);
}

TEST_F(TitlePicture, TheCoinPictureFollowsTheCoinMode) {
  struct Case {
    int32_t mode;
    uint32_t credits;
    int32_t frame;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {3, 10, 3}, {3, 5, 4}, {3, 15, 4}};
  auto t = Start<CMod_Title>(MOD_TITLE, 0);
  ToAttractStart(*t);
  ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT, 5));
  std::vector<std::vector<uint32_t>> seen(5);
  for (const Case& c : cases) {
    Resident().coinMode = c.mode;
    CreditsStanding(*t, c.credits);  // no credit edge: the attract stays
    Frame(*t);  // the new picture starts its shown phase at once
    EXPECT_EQ(t->state, TITLE_ATTRACT);
    const std::vector<uint32_t> frame = Capture();
    ASSERT_GT(CountNear(frame, kCoinBox, kLabelDark, 30), 6000) << c.mode << " " << c.credits;
    std::vector<uint32_t> box;
    for (int y = kCoinBox.y; y < kCoinBox.y + kCoinBox.h; ++y)
      for (int x = kCoinBox.x; x < kCoinBox.x + kCoinBox.w; ++x) box.push_back(Near(frame[y * 1024 + x], kWhite, 60));
    if (seen[c.frame].empty()) {
      seen[c.frame] = box;
    } else {
      EXPECT_EQ(box, seen[c.frame]) << "mode " << c.mode << " credits " << c.credits;
    }
  }
  // Five pictures, each its own lettering.
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_NE(seen[a], seen[b]) << a << " " << b;
}

// ---- the start prompt and the numbers ----

TEST_F(TitlePicture, TheTouchPromptBlinksAtItsPlaceOverTheNumbers) {
  auto t = Start<CMod_Title>(MOD_TITLE, 0);
  ToAttractStart(*t);
  Service();
  ASSERT_TRUE(RunToState(*t, TITLE_START_PROMPT, 3));
  const int shown = FramesShowing(*t, 3 * kFramesPerSecond, kPromptBox, kPromptPink, 2000);
  EXPECT_NEAR(shown, 3 * 44, 5);
  EXPECT_EQ(Count({kPromptBox.x, kPromptBox.y + kPromptBox.h + 4, kPromptBox.w, 20}, kPromptPink), 0);
  EXPECT_EQ(Count({kPromptBox.x - 24, kPromptBox.y, 20, kPromptBox.h}, kPromptPink), 0);
}

TEST_F(TitlePicture, TheNumberDisplaysShowTheirDigitsInTheirCells) {
  // The play time's cells (102 x 128) and the point (48 x 64); for three digits every cell
  // stands 51 px left and the point 102 px right of the two-digit places.
  struct Case {
    int32_t setting;
    std::vector<int> cellX;    // the whole seconds' cells, then the tenths' cell
    std::vector<int> digit;    // the digit drawn in each (-1: blank)
    int pointX;
  } cases[] = {
      {0, {305, 407, 558}, {-1, 5, 0}, 509},
      {1, {254, 356, 458, 609}, {1, 5, 0, 0}, 560},
      {3, {254, 356, 458, 609}, {2, 5, 0, 0}, 560},
  };
  for (const Case& c : cases) {
    Record().playTime = c.setting;
    auto t = Start<CMod_Title>(MOD_TITLE, 0);
    ToAttractStart(*t);
    Service();
    ASSERT_TRUE(RunToState(*t, TITLE_START_PROMPT, 3));
    Frames(*t, 30);  // the screen fade clears 200 ms into the prompt
    const std::vector<uint32_t> frame = Capture();
    std::vector<std::vector<bool>> masks(10);
    for (size_t i = 0; i < c.cellX.size(); ++i) {
      const ScreenBox cell{c.cellX[i], 19, 102, 128};
      const int yellow = CountNear(frame, cell, UnderPromptVeil(kBigDigit), 24);
      if (c.digit[i] < 0) {
        EXPECT_EQ(yellow, 0) << "setting " << c.setting << " cell " << i;
        continue;
      }
      EXPECT_GT(yellow, 800) << "setting " << c.setting << " cell " << i;
      std::vector<bool> mask;
      for (int y = cell.y; y < cell.y + cell.h; ++y)
        for (int x = cell.x; x < cell.x + cell.w; ++x) mask.push_back(Near(frame[y * 1024 + x], UnderPromptVeil(kBigDigit), 24));
      std::vector<bool>& same = masks[static_cast<size_t>(c.digit[i])];
      if (same.empty()) {
        same = mask;
      } else {
        EXPECT_EQ(mask, same) << "setting " << c.setting << ": the same digit in cell " << i;
      }
    }
    for (int a = 0; a < 10; ++a) {
      for (int b = a + 1; b < 10; ++b) {
        if (!masks[a].empty() && !masks[b].empty()) {
          EXPECT_NE(masks[a], masks[b]) << a << " " << b;
        }
      }
    }
    // The point between the seconds and the tenths, in its lower half.
    EXPECT_GT(CountNear(frame, {c.pointX, 83, 48, 64}, UnderPromptVeil(kBigDigit), 24), 200) << "setting " << c.setting;
    EXPECT_EQ(CountNear(frame, {c.pointX, 19, 48, 50}, UnderPromptVeil(kBigDigit), 24), 0) << "setting " << c.setting;
    // The served count: a single 0 in the last of its three 60 px cells, the label above.
    EXPECT_GT(CountNear(frame, {901, 193, 60, 90}, UnderPromptVeil(kWhite), 16), 500);
    EXPECT_EQ(CountNear(frame, {781, 193, 120, 90}, UnderPromptVeil(kWhite), 16), 0);
    EXPECT_GT(CountNear(frame, {785, 143, 180, 46}, UnderPromptVeil(0xFF203040), 10), 3000);
    t->Release();
  }
}

// ---- the latest-play curtain ----

TEST_F(TitlePicture, TheCurtainDropsIntoPlaceAndOpensOnATouch) {
  auto t = Start<CMod_Title>(MOD_TITLE, 0);
  ToAttractStart(*t);
  const ScreenBox top{90, 0, 840, 150};
  const ScreenBox lower{90, 250, 840, 120};
  EXPECT_LT(Count(top, 0xFF0000FF, 60), 1000) << "placed above, out of sight";
  ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT, 5));  // it drops 2.8 s in, over 1 s
  Frames(*t, 10);
  EXPECT_GT(Count(top, 0xFF0000FF, 60), 40000);
  EXPECT_LT(Count(lower, 0xFF0000FF, 60), 1000);
  EXPECT_LT(Count(top, kScoreBoard, 12), 1000) << "the score board lies above the screen";
  Press(500, 100);
  Frame(*t);
  Lift();
  EXPECT_EQ(CountSound(SE_CURTAIN_TOUCH), 1);
  Frames(*t, 40);
  EXPECT_TRUE(t->LatestPlay().Curtain().open);
  EXPECT_GT(Count(lower, 0xFF0000FF, 60), 30000) << "the cloth hangs 200 px lower";
  // The board above it shows the sample play's score 20 and the bonus placeholder.
  EXPECT_GT(Count(top, kScoreBoard, 12), 40000);
  EXPECT_GT(Count({540, 40, 130, 60}, 0xFF402000, 60), 400) << "the score's digits";
}

TEST_F(TitlePicture, WithTwoPlaysTheCurtainSlidesOutToTheRightAndTheNextInFromTheLeft) {
  ApplyStartDefaults(Record());
  for (int i = 0; i < 2; ++i) AddPlayToRecord(Record(), Play());
  auto t = Start<CMod_Title>(MOD_TITLE, 0);
  ToAttractStart(*t);
  ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT, 5));
  const ScreenBox left{90, 0, 400, 150}, right{530, 0, 400, 150};
  auto blue = [&](const ScreenBox& b) { return Count(b, 0xFF0000FF, 60); };
  Frame(*t);
  ASSERT_GT(blue(left), 20000);
  ASSERT_GT(blue(right), 20000);
  // Shown for 12 s, then out to the right: the left part empties first.
  ASSERT_TRUE(RunUntil(*t, [&] { return t->LatestPlay().Mode() == PANEL_SLIDING; }, 13 * kFramesPerSecond));
  EXPECT_TRUE(WatchUntil(*t, [&] { return blue(left) < 1000 && blue(right) > 10000; }, kFramesPerSecond));
  // The next entry comes in from the left: its left part first.
  EXPECT_TRUE(WatchUntil(*t, [&] { return blue(left) > 10000 && blue(right) < 1000; }, kFramesPerSecond));
  EXPECT_EQ(t->LatestPlay().LogIndex(), 1u);
  EXPECT_TRUE(WatchUntil(*t, [&] { return blue(left) > 20000 && blue(right) > 20000; }, kFramesPerSecond));
  EXPECT_FALSE(t->LatestPlay().CycleDone()) << "the cycle ends when the index comes back to 0";
}

// ---- after a play ----

TEST_F(TitlePicture, TheUsedUpPanelSlidesUpToItsPlaceDrawnFromItsTop96Rows) {
  Record().qrSwitch = 1;
  Record().qrIssued = 10;
  Record().qrLimit = 10;
  auto t = Start<CMod_Title>(MOD_TITLE_AFTER_PLAY, 1);
  ASSERT_TRUE(RunToState(*t, TITLE_CODES_USED_UP, 8));
  Frames(*t, kFramesPerSecond / 2);
  EXPECT_LT(Count(kUsedUpBox, kWhite, 8), 500) << "a second's delay first";
  Frames(*t, kFramesPerSecond + kFramesPerSecond / 4);
  EXPECT_LT(Count(kUsedUpBox, kWhite, 8), 500) << "still on its way up";
  Frames(*t, kFramesPerSecond);
  EXPECT_GT(Count(kUsedUpBox, kWhite, 8), 20000);
  EXPECT_GT(Count(kUsedUpBox, 0xFF404040, 40), 500) << "its lettering";
  // The rows below the 96 drawn stay out of the picture.
  EXPECT_LT(Count({kUsedUpBox.x, kUsedUpBox.y + kUsedUpBox.h + 2, kUsedUpBox.w, 30}, kWhite, 8), 100);
  EXPECT_LT(Count({kUsedUpBox.x, kUsedUpBox.y - 32, kUsedUpBox.w, 30}, kWhite, 8), 100);
}

}  // namespace
