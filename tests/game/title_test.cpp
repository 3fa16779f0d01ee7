// The title on the screen driver: how credits and touches act in each state, the logos, the
// attract's way to the demonstration, and the branch after a play.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/file_data.h"
#include "engine/geometry/colour.h"
#include "engine/sound/sound_ids.h"
#include "engine/texture/texture_loader.h"
#include "game/title/title.h"
#include "system/record/app_link.h"
#include "system/resident/resident_overlays.h"
#include "tests/game/title_credits.h"
#include "tests/support/screen_driver.h"
#include "tests/support/scoped_globals.h"

namespace {

using screentest::ScreenTest;

// 63 frames × 16 ms = 1008 ms, so seconds × kFramesPerSecond runs slightly past the whole seconds.
constexpr int kFramesPerSecond = 63;  // 16 ms frames

class TitleTest : public ScreenTest {
 protected:
  // A member, so the link is set up before each test body starts a title and lasts until the test
  // ends.
  ScopedAppLink appLink_;


  // A nonzero variant starts the after-play module and passes the variant on; Title(1) is the
  // after-play title.
  std::unique_ptr<CMod_Title> Title(int variant = 0) {
    return Start<CMod_Title>(variant ? MOD_TITLE_AFTER_PLAY : MOD_TITLE, variant);
  }
  // Frames without the draw, for the long waits of the attract (no fade is waited for there).
  void UndrawnFrame(CMod_Title& t) {
    plat::testclock::Advance(screentest::kFrameMs);
    if (g_SoundManager) g_SoundManager->Update();
    // The title updates only on frames where Resident().Update() returns 0; on other frames only
    // the clock and the sound move.
    if (Resident().Update() == 0) t.Update();
  }
  bool RunUndrawn(CMod_Title& t, const std::function<bool()>& done, int seconds) {
    // done is checked after each frame. The result is false once seconds × 63 frames have passed
    // without it.
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      UndrawnFrame(t);
      if (done()) return true;
    }
    return false;
  }
  bool RunToState(CMod_Title& t, int32_t state, int seconds) {
    return RunUntil(t, [&] { return t.state == state; }, seconds * kFramesPerSecond);
  }
  // Hands the fixture's resident to the shared helper, which runs CheckCoin with the title held in
  // the start prompt.
  void CreditsStanding(CMod_Title& t, uint32_t credits) { ::CreditsStanding(t, Resident(), credits); }
  // A touch without credit skips the logos; the attract follows.
  void ToAttract(CMod_Title& t) {
    // A few frames first, then a one-frame touch at (500, 600). After it, the attract has up to 10
    // s to arrive.
    Frames(t, 3);
    Press(500, 600);
    Frame(t);
    Lift();
    ASSERT_TRUE(RunToState(t, TITLE_ATTRACT, 10));
  }
};

// ---- credits and touches by state ----

TEST_F(TitleTest, ACreditEdgeSpendsOnlyInTheLogosTheAttractAndTheDemonstration) {
  const struct {
    int32_t state;
    bool spends;
  } cases[] = {
      {TITLE_RESET, false},       {TITLE_BOOT, true},          {TITLE_LOGOS, true},
      {TITLE_ATTRACT_START, true}, {TITLE_ATTRACT, true},       {TITLE_AFTER_PLAY, false},
      {TITLE_CODES_USED_UP, false}, {TITLE_CODES_USED_UP_END, false}, {TITLE_QR_OFFER, false},
      {TITLE_QR_OFFER_END, false}, {TITLE_QR_OFF, false},      {TITLE_PLAY_BOUGHT, false},
      {TITLE_START_PROMPT, false}, {TITLE_DEMO, true},         {TITLE_DEMO_PAGES, true},
      {TITLE_DEMO_END, true},      {TITLE_DEMO_SKIPPED, true}, {TITLE_START_PLAY, false},
  };
  auto t = Title();
  for (const auto& c : cases) {
    const int32_t s = c.state;
    // nextState is set equal to state, so any change that CheckCoin makes to it shows up as a
    // difference.
    t->state = t->nextState = s;
    Resident().credits = 0;
    // A check at zero credits first, so that the raise to 10 below is a credit edge.
    t->CheckCoin();
    ASSERT_EQ(t->PlaysSeen(), 0u) << "state " << s;
    Resident().credits = 10;
    t->CheckCoin();
    // In a spending state, the edge buys a play and takes the credits at once. Elsewhere the
    // credits stay and PlaysSeen counts them.
    EXPECT_EQ(t->nextState, c.spends ? TITLE_PLAY_BOUGHT : s) << "state " << s;
    EXPECT_EQ(Resident().credits, c.spends ? 0u : 10u) << "state " << s;
    EXPECT_EQ(t->PlaysSeen(), c.spends ? 0u : 1u) << "state " << s;
    // Credits that stand give no edge: they wait for a touch.
    t->nextState = s;
    // After a spend, this puts 10 credits back without an edge, so PlaysSeen returns to 1. In the
    // other states the 10 are already seen.
    CreditsStanding(*t, 10);
    ASSERT_EQ(t->PlaysSeen(), 1u) << "state " << s;
    // The same 10 credits again are no edge, so nothing is bought.
    t->CheckCoin();
    EXPECT_EQ(t->nextState, s) << "state " << s;
    EXPECT_EQ(Resident().credits, 10u) << "state " << s;
  }
}

TEST_F(TitleTest, ATouchActsByState) {
  enum Outcome { NOTHING, SPEND, SKIP_LOGOS, SKIP_PAGES, START };
  struct Case {
    int32_t state;
    bool credit;
    Outcome outcome;
  } cases[] = {
      {TITLE_BOOT, false, SKIP_LOGOS},
      {TITLE_LOGOS, false, SKIP_LOGOS},
      {TITLE_BOOT, true, SPEND},
      {TITLE_LOGOS, true, SPEND},
      {TITLE_ATTRACT_START, true, SPEND},
      {TITLE_ATTRACT_START, false, NOTHING},
      {TITLE_ATTRACT, true, SPEND},
      {TITLE_DEMO, true, SPEND},
      {TITLE_DEMO_END, true, SPEND},
      {TITLE_DEMO_SKIPPED, true, SPEND},
      {TITLE_DEMO_PAGES, true, SPEND},
      {TITLE_DEMO_PAGES, false, SKIP_PAGES},
      {TITLE_START_PROMPT, false, START},
      {TITLE_START_PROMPT, true, START},
      {TITLE_AFTER_PLAY, true, NOTHING},
      {TITLE_CODES_USED_UP, true, NOTHING},
      {TITLE_CODES_USED_UP_END, true, NOTHING},
      {TITLE_QR_OFFER_END, true, NOTHING},
      {TITLE_QR_OFF, true, NOTHING},
      {TITLE_PLAY_BOUGHT, true, NOTHING},
      {TITLE_START_PLAY, true, NOTHING},
  };
  std::unique_ptr<CMod_Title> t;
  for (const Case& c : cases) {
    // A skip of the logos or of the pages stays: a fresh title after one.
    if (!t || t->PagesSkipped() || t->Logo().nextState == LOGO_DONE) {
      if (t) t->Release();
      t = Title();
    }
    ASSERT_NE(t->Logo().state, LOGO_DONE);
    t->state = t->nextState = c.state;
    Resident().credits = c.credit ? 10 : 0;
    // The touch is put straight into the title's fields rather than pressed through the driver.
    t->touchPressed = 1;
    t->touchXf = 500;
    t->touchYf = 600;  // below the curtain
    ClearSounds();
    t->HandleTouch();
    Frames(*t, 0);
    // Zero credits count as spent only in cases that gave credit.
    const bool spent = Resident().credits == 0 && c.credit;
    EXPECT_EQ(spent, c.outcome == SPEND) << "state " << c.state;
    EXPECT_EQ(t->Logo().nextState == LOGO_DONE, c.outcome == SKIP_LOGOS) << "state " << c.state;
    EXPECT_EQ(t->PagesSkipped(), c.outcome == SKIP_PAGES) << "state " << c.state;
    // Skipping the logos and NOTHING both leave nextState at the case's own state.
    const int32_t next = c.outcome == SPEND ? TITLE_PLAY_BOUGHT
                         : c.outcome == SKIP_PAGES ? TITLE_DEMO_END
                         : c.outcome == START ? TITLE_START_PLAY
                                              : c.state;
    EXPECT_EQ(t->nextState, next) << "state " << c.state;
  }
}

TEST_F(TitleTest, ACoinInTheAttractBuysAPlayThePromptThenRequestsTheGame) {
  auto t = Title();
  ToAttract(*t);
  EXPECT_EQ(Resident().coinsBlocked, 0);
  // The attract demo sound flag is set while the attract runs and is back at 0 once the game has
  // been requested.
  EXPECT_EQ(Resident().sound.attractDemo, 1);
  ClearSounds();
  Coin();
  const uint32_t coinAt = Elapsed();
  ASSERT_TRUE(RunToState(*t, TITLE_PLAY_BOUGHT, 1));
  EXPECT_EQ(Resident().credits, 0u) << "the attract spends the coin at once";
  ASSERT_TRUE(RunUntil(*t, [&] { return LastRequest() == MOD_GAME_NORMAL; }, 14 * kFramesPerSecond));
  const uint32_t requestAt = Elapsed();
  const screentest::SoundStart* coin = FindSound(SE_PLAY_BOUGHT);
  ASSERT_NE(coin, nullptr);
  // The play-bought sound starts about 300 ms after the coin.
  EXPECT_NEAR(coin->time - screentest::kClockStart - coinAt, 300.0, 40.0);
  // 0.7 s to black, 0.5 s, the 10 s prompt, then 0.2 s and the 0.4 s white fade.
  EXPECT_NEAR(static_cast<double>(requestAt - coinAt), 11800.0, 250.0);
  EXPECT_EQ(Resident().sound.attractDemo, 0);
}

TEST_F(TitleTest, ATouchAtThePromptPlaysTheStartSoundAndTheGameFollowsAtOnce) {
  auto t = Title();
  ToAttract(*t);
  Service();
  // SERVICE brings the prompt without a coin within 3 s.
  ASSERT_TRUE(RunToState(*t, TITLE_START_PROMPT, 3)) << "SERVICE buys a play";
  Frames(*t, 10);
  ClearSounds();
  Press(500, 400);
  Frame(*t);
  Lift();
  const uint32_t touchAt = Elapsed();
  // The screen turns white before the game is asked for.
  ASSERT_TRUE(WatchUntil(*t, [&] { return Near(Pixel(512, 384), kWhite, 8); }, 2 * kFramesPerSecond));
  // While the screen is white, no module has been requested yet.
  EXPECT_TRUE(Requests().empty());
  ASSERT_TRUE(RunUntil(*t, [&] { return LastRequest() == MOD_GAME_NORMAL; }, 2 * kFramesPerSecond));
  EXPECT_EQ(CountSound(SE_START_TOUCH), 1);
  // The game is requested about 600 ms after the touch.
  EXPECT_NEAR(static_cast<double>(Elapsed() - touchAt), 600.0, 100.0);
}

TEST_F(TitleTest, CreditsStandingAtTheStartWaitForATouch) {
  Resident().credits = 10;
  auto t = Title();
  // Credits set before the title starts are already counted when it begins.
  EXPECT_EQ(t->PlaysSeen(), 1u);
  ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT, 20));
  // The logos and the attract leave standing credits alone; only the touch below spends them.
  EXPECT_EQ(Resident().credits, 10u);
  Press(500, 600);
  Frame(*t);
  Lift();
  Frame(*t);
  EXPECT_EQ(t->state, TITLE_PLAY_BOUGHT);
  EXPECT_EQ(Resident().credits, 0u);
  EXPECT_EQ(CountSound(SE_START_TOUCH), 1);
}

// ---- the logos ----

TEST_F(TitleTest, LogosTakeAbout16SecondsWithQrCodesAnd9WithoutThenTheTitleMusicRuns) {
  struct Case {
    int32_t qrSwitch;
    double seconds;
  } cases[] = {{1, 15.7}, {0, 9.1}};
  for (const Case& c : cases) {
    Record().qrSwitch = c.qrSwitch;
    Record().qrLimit = 10;
    ClearSounds();
    const uint32_t start = Elapsed();
    auto t = Title();
    ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT_START, 20));
    // The QR switch adds 15.7 − 9.1 = 6.6 s to the logos.
    EXPECT_NEAR((Elapsed() - start) / 1000.0, c.seconds, 0.1) << "QR switch " << c.qrSwitch;
    // The music and the voice start with the uncovering, 2.1 s before the end.
    const screentest::SoundStart* voice = FindSound(CLIP_LOGO);
    ASSERT_NE(voice, nullptr);
    // The voice starts at 13.6 s with QR codes and at 7.0 s without.
    EXPECT_NEAR((voice->time - screentest::kClockStart - start) / 1000.0, c.seconds - 2.1, 0.1);
    // The logo sequence starts the music itself, not the title's attract start that follows.
    const screentest::SoundStart* music = nullptr;
    for (const screentest::SoundStart& s : Sounds())
      if (!music && s.entry == MUSIC_TITLE && s.channel == SND_CH_BGM) music = &s;
    ASSERT_NE(music, nullptr) << "QR switch " << c.qrSwitch;
    EXPECT_NEAR((music->time - screentest::kClockStart - start) / 1000.0, c.seconds - 2.1, 0.1) << "QR switch " << c.qrSwitch;
    t->Release();
  }
}

TEST_F(TitleTest, TheMakersLogoBrightensOutOfBlackThenGivesWayToTheCampaignAndAWhiteFlash) {
  Record().qrSwitch = 1;
  Record().qrLimit = 10;
  auto t = Title();
  WatchUntil(*t, [] { return Elapsed() >= 500; }, 100);
  // A white part of the maker's logo, half way up from black.
  EXPECT_TRUE(Near(Pixel(40, 40), 0xFF808080, 6)) << std::hex << Pixel(40, 40);
  // The frames are undrawn here; only the pixel checks need drawing.
  ASSERT_TRUE(RunUndrawn(*t, [&] { return t->Logo().state == LOGO_FLASH; }, 16));
  int frames = 0;
  // 34 frames (about 544 ms) into the flash, one drawn frame shows full white.
  RunUndrawn(*t, [&] { return ++frames == 34; }, 1);
  Frame(*t);
  EXPECT_TRUE(Near(Pixel(512, 384), kWhite, 8)) << std::hex << Pixel(512, 384);
}

// ---- the attract ----

TEST_F(TitleTest, TheDemonstrationComesAfter75SecondsOnceTheCurtainHasShownEveryEntry) {
  // With no entries, with one, and with several, the curtain's cycle must end before the
  // demonstration.
  for (int entries : {0, 1, 3}) {
    ApplyStartDefaults(Record());
    for (int i = 0; i < entries; ++i) AddPlayToRecord(Record(), Play());
    auto t = Title();
    ToAttract(*t);
    const uint32_t attractAt = Elapsed();
    ASSERT_TRUE(RunUndrawn(*t, [&] { return t->state == TITLE_DEMO; }, 90)) << entries << " entries";
    EXPECT_TRUE(t->LatestPlay().CycleDone());
    EXPECT_GE(Elapsed() - attractAt, 75000u) << entries << " entries";
    // The demonstration comes 75 s after the attract, or at most 4.5 s later if it waits for the
    // curtain.
    EXPECT_LT(Elapsed() - attractAt, 75000u + 4500u) << entries << " entries";
    t->Release();
  }
}

TEST_F(TitleTest, TheDemonstrationsPagesPopInWithTheirVoicesThenTheLogosOrATouchsAttract) {
  // Untouched: the demonstration, its pages and its end, then the logos again. Touched during
  // the pages: the end, the skip, and the attract's start.
  struct Case { bool touch; std::vector<int32_t> states; };
  const Case cases[] = {
      {false, {TITLE_DEMO, TITLE_DEMO_PAGES, TITLE_DEMO_END, TITLE_BOOT}},
      {true, {TITLE_DEMO, TITLE_DEMO_PAGES, TITLE_DEMO_END, TITLE_DEMO_SKIPPED, TITLE_ATTRACT_START}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch ? "touched" : "untouched");
    auto t = Title();
    ToAttract(*t);
    ASSERT_TRUE(RunUndrawn(*t, [&] { return t->state == TITLE_DEMO; }, 90));
    ClearSounds();
    std::vector<int32_t> states{t->state};
    // Each page row, when it has popped in: where it stands.
    std::vector<int> shown;
    bool touched = false;
    const int32_t end = c.states.back();
    // The loop ends at the case's last state, or after 120 s of frames.
    for (int i = 0; i < 120 * kFramesPerSecond && t->state != end; ++i) {
      // Only the fades need the frame drawn: the screen fade ends in its draw.
      if (IsScreenFading()) {
        Frame(*t);
      } else {
        UndrawnFrame(*t);
      }
      // Each new state is recorded once, in the order it is reached.
      if (states.back() != t->state) states.push_back(t->state);
      for (int row : {TITLE_ROW_PAGE1, TITLE_ROW_PAGE2, TITLE_ROW_PAGE3}) {
        const CDS_AnimeSpr* s = t->TableRow(row);
        // A row is taken the first time it is visible and done moving, and its resting place is
        // checked once.
        if (s && s->visible && !s->IsActive() && std::find(shown.begin(), shown.end(), row) == shown.end()) {
          shown.push_back(row);
          EXPECT_FLOAT_EQ(s->targetX, 752.0f) << "row " << row;
          EXPECT_FLOAT_EQ(s->targetY, 306.0f) << "row " << row;
        }
      }
      // The touch comes once, after the first page voice has started and while the pages still
      // run. Every other frame lifts, so the press lasts one frame.
      if (c.touch && !touched && CountSound(CLIP_PAGE_FIRST) == 1 && t->state == TITLE_DEMO_PAGES) {
        touched = true;
        Press(500, 400);
      } else {
        Lift();
      }
    }
    EXPECT_EQ(states, c.states);
    if (c.touch) {
      EXPECT_TRUE(touched);
      EXPECT_EQ(shown, std::vector<int>{TITLE_ROW_PAGE1});
      EXPECT_EQ(CountSound(CLIP_PAGE_FIRST + 1), 0) << "the skip cuts the pages short";
    } else {
      EXPECT_EQ(shown, (std::vector<int>{TITLE_ROW_PAGE1, TITLE_ROW_PAGE2, TITLE_ROW_PAGE3}));
      const screentest::SoundStart* v47 = FindSound(CLIP_PAGE_FIRST);
      const screentest::SoundStart* v48 = FindSound(CLIP_PAGE_FIRST + 1);
      const screentest::SoundStart* v49 = FindSound(CLIP_PAGE_FIRST + 2);
      ASSERT_TRUE(v47 && v48 && v49);
      EXPECT_LT(v47->time, v48->time);
      EXPECT_LT(v48->time, v49->time);
    }
    t->Release();
  }
}

TEST_F(TitleTest, TheRankQrNoticeHoldsTheDemonstrationBack) {
  auto t = Title();
  ToAttract(*t);
  t->ShowRankQr(true, false);
  // 59 s is short of the usual 75 s; the next wait takes the attract past that.
  RunUndrawn(*t, [] { return false; }, 59);
  EXPECT_EQ(t->state, TITLE_ATTRACT);
  // Restarted at 59 s, the notice holds until about 119 s. After 89 s the attract still shows, and
  // the 40 s wait runs to 129 s.
  t->ShowRankQr(true, false);  // restarted: another 60 s
  RunUndrawn(*t, [] { return false; }, 30);
  EXPECT_EQ(t->state, TITLE_ATTRACT);
  ASSERT_TRUE(RunUndrawn(*t, [&] { return t->state == TITLE_DEMO; }, 40));
}

TEST_F(TitleTest, AQrCodeThatCannotBeMadeUsesTheCodesUpAndTheAttractGoesOn) {
  Record().qrSwitch = 1;
  Record().qrIssued = 2;
  Record().qrLimit = 10;
  Resident().titleQrMade = 0;
  auto t = Title();  // the list is empty: no code can be made
  // With no code to make, the limit drops to the 2 already issued, and code 5 is logged in the low
  // 16 bits of the first error entry.
  EXPECT_EQ(Record().qrLimit, 2u);
  EXPECT_EQ(Record().errorHistory[0].moduleAndCode & 0xFFFF, 5u);
  Record().qrLimit = 10;  // so that state 2 fails again
  ToAttract(*t);
  EXPECT_EQ(Record().qrLimit, 2u);
  // The failure is logged but raises no app error.
  EXPECT_EQ(AppErrorCode(), 0);
  EXPECT_EQ(Resident().coinsBlocked, 0) << "coins are accepted";
  EXPECT_EQ(Resident().sound.attractDemo, 1);
  // Coins are still accepted: one reaches the prompt.
  Coin();
  EXPECT_TRUE(RunToState(*t, TITLE_START_PROMPT, 3));
}

// ---- after a play ----

TEST_F(TitleTest, AfterAPlayTheBranchFollowsTheQrSettings) {
  struct Case {
    int32_t qrSwitch;
    uint32_t issued, limit, mask;
    int32_t state;
  } cases[] = {
      {1, 3, 10, kStartFeatureMask, TITLE_QR_OFFER},
      {1, 10, 10, kStartFeatureMask, TITLE_CODES_USED_UP},
      {0, 3, 10, kStartFeatureMask, TITLE_QR_OFF},
      {1, 3, 10, kStartFeatureMask | FEATURE_NO_QR, TITLE_QR_OFF},
  };
  for (const Case& c : cases) {
    Record().qrSwitch = c.qrSwitch;
    Record().qrIssued = c.issued;
    Record().qrLimit = c.limit;
    // The feature mask is checked as well: FEATURE_NO_QR turns the offer off even with the switch
    // on.
    applink_for_tests::SetFeatureMask(c.mask);
    const uint32_t start = Elapsed();
    auto t = Title(1);
    // The after-play title begins in TITLE_RESET.
    EXPECT_EQ(t->state, TITLE_RESET);
    // The branch: the first state after the end of the play.
    ASSERT_TRUE(RunUntil(*t, [&] { return t->state != TITLE_RESET && t->state != TITLE_AFTER_PLAY; }, 8 * kFramesPerSecond));
    EXPECT_EQ(t->state, c.state) << "switch " << c.qrSwitch << " issued " << c.issued << " mask " << c.mask;
    // The jingle and the voice first: the branch comes about 5 s in.
    EXPECT_NEAR((Elapsed() - start) / 1000.0, 5.0, 0.15);
    t->Release();
  }
}

TEST_F(TitleTest, TheQrOfferCountsTheCodeAsItShowsAndATouchTakes10SecondsAfter4AndAHalf) {
  OfferCodes(true);
  auto t = Title(1);
  ASSERT_TRUE(RunToState(*t, TITLE_QR_OFFER, 8));
  Frame(*t);
  // Showing the offer counts its code: issued goes from 3 to 4.
  EXPECT_EQ(Record().qrIssued, 4u);
  EXPECT_EQ(Resident().titleQrMade, 0) << "the next title makes the next code";
  EXPECT_EQ(AppErrorCode(), 0);
  const uint32_t offerAt = Elapsed();
  // A touch at 4.3 s is too early and takes nothing off.
  RunUntil(*t, [&] { return Elapsed() - offerAt >= 4300; }, 400);
  Press(500, 400);
  Frame(*t);
  Lift();
  Frame(*t);
  EXPECT_GT(t->QrOfferRemaining(), 110000u) << "too early to count";
  // At 4.7 s a touch takes 10 s, leaving between 105 and 110 s.
  RunUntil(*t, [&] { return Elapsed() - offerAt >= 4700; }, 400);
  Press(500, 400);
  Frame(*t);
  Lift();
  Frame(*t);
  const uint32_t remaining = t->QrOfferRemaining();
  EXPECT_LT(remaining, 110000u);
  EXPECT_GT(remaining, 105000u);
  // Each touch takes 10 s more, down to less than 10 s left.
  for (int touches = 0; t->QrOfferRemaining() >= 10000; ++touches) {
    // Each touch takes 10 s, so 11 touches are more than the remaining time can need.
    ASSERT_LT(touches, 11);
    const uint32_t before = t->QrOfferRemaining();
    Press(500, 400);
    Frame(*t);
    Lift();
    Frame(*t);
    EXPECT_NEAR(static_cast<double>(before - t->QrOfferRemaining()), 10000.0, 100.0);
  }
  ASSERT_EQ(t->state, TITLE_QR_OFFER);
  // With less than 10 s left, a touch ends the offer instead.
  Press(500, 400);
  Frame(*t);
  Lift();
  ASSERT_TRUE(RunToState(*t, TITLE_QR_OFFER_END, 1)) << "less than 10 s left: the offer ends";
  ASSERT_TRUE(RunToState(*t, TITLE_ATTRACT_START, 3));
}

TEST_F(TitleTest, WithoutACodeTheOfferRunsEmptyAndCountsNothing) {
  OfferCodes(false);
  auto t = Title(1);
  ASSERT_TRUE(RunToState(*t, TITLE_QR_OFFER, 8));
  Frame(*t);
  // With no code, issued stays at 3 and no error is raised.
  EXPECT_EQ(Record().qrIssued, 3u);
  EXPECT_EQ(AppErrorCode(), 0);
}

// A campaign picture of a monitor's size (1920 x 1080) is drawn at its own size, centred: the
// screen shows its middle 1024 x 768 and what lies beyond is cut. The picture's middle is
// green with a blue mark at its top-left corner; the part beyond the screen is red.
TEST_F(TitleTest, TheOfferShowsACampaignPictureLargerThanTheScreenAtItsOwnSizeCentred) {
  // kLeft = (1920 − 1024) / 2 = 448 and kTop = (1080 − 768) / 2 = 156: the screen's corner at the
  // picture's (448, 156).
  constexpr uint32_t kW = 1920, kH = 1080, kLeft = (kW - 1024) / 2, kTop = (kH - 768) / 2;
  // 54 header bytes, then 24-bit pixels. A row of 1920 × 3 = 5760 bytes is a multiple of 4, so no
  // row padding is needed.
  std::vector<uint8_t> bmp(54 + size_t{kW} * kH * 3, 0);
  const uint32_t header[] = {uint32_t(bmp.size()), 0, 54, 40, kW, kH, 0x180001, 0, 0, 0, 0, 0, 0};
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The 13 words fill bytes 2 to 53 after "BM"; 2 + 52 = 54 is the pixel offset given in the
  // header.
  std::memcpy(&bmp[2], header, sizeof header);
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      const bool inside = x >= kLeft && x < kLeft + 1024 && y >= kTop && y < kTop + 768;
      const bool mark = inside && x < kLeft + 16 && y < kTop + 16;
      const uint32_t rgb = mark ? 0x0000FF : inside ? 0x00C000 : 0xFF0000;
      // Picture row y is stored at row kH − 1 − y, so the first stored row is the bottom one.
      uint8_t* p = &bmp[54 + (size_t{kH - 1 - y} * kW + x) * 3];  // rows bottom-up, B G R
      p[0] = rgb & 0xFF;
      p[1] = rgb >> 8 & 0xFF;
      p[2] = rgb >> 16 & 0xFF;
    }
  }
  OfferCodes(false);
  DSTextureHandle picture;
  ASSERT_TRUE(LoadTextureMemoryDefault(bmp.data(), bmp.size(), picture));
  Resident().campaignTextures = {DSTextureHandle(), picture};
  auto t = Title(1);
  ASSERT_TRUE(RunToState(*t, TITLE_QR_OFFER, 8));
  const uint32_t offerAt = Elapsed();
  // 2.4 s into the offer the picture has slid in.
  RunUntil(*t, [&] { return Elapsed() - offerAt >= 2400; }, 400);  // slid in
  Frame(*t);
  // Each of the three colour channels may be off by up to 40.
  auto is = [](uint32_t p, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
      const int want = static_cast<int>(rgb >> shift & 0xFF), got = static_cast<int>(p >> shift & 0xFF);
      if (std::abs(want - got) > 40) return false;
    }
    return true;
  };
  const struct {
    int x, y;
    uint32_t rgb;
  } points[] = {{2, 2, 0x0000FF}, {13, 13, 0x0000FF}, {20, 20, 0x00C000}, {1018, 6, 0x00C000},
                {6, 600, 0x00C000}, {1018, 600, 0x00C000}, {300, 300, 0x00C000}};
  for (const auto& pt : points) {
    const uint32_t p = Pixel(pt.x, pt.y);
    EXPECT_TRUE(is(p, pt.rgb)) << "at (" << pt.x << ", " << pt.y << "): " << std::hex << p << ", not " << pt.rgb;
  }
}

// ---- the numbers ----

TEST_F(TitleTest, ThePlayTimeShowsTenthsWithABlankFirstCellForFiveSeconds) {
  struct Case {
    int32_t setting;
    std::vector<uint16_t> codes;
  } cases[] = {{0, {kBlankGlyph, 5, 0}}, {1, {1, 5, 0, 0}}, {2, {2, 0, 0, 0}}};
  for (const Case& c : cases) {
    Record().playTime = c.setting;
    auto t = Title();
    EXPECT_EQ(t->PlayTimeDisplay().codes, c.codes) << "setting " << c.setting;
    t->Release();
  }
}

}  // namespace
