// The name entry driven by touches on the screen driver: the keyboard, the letters and marks,
// BACK, the banned-word test, the countdown and the name handed on in Release.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/sound/sound_ids.h"
#include "game/name/name_entry.h"
#include "system/resident/module_countdown.h"
#include "tests/support/screen_driver.h"

namespace {

using screentest::ScreenTest;

// The keyboard as the player sees it, rows of 12 keys from x 82 and y 286, 72 apart.
const std::u16string kRows[5] = {
    u"あかさたなはまやらわぁゃ", u"いきしちにひみゆりをぃゅ", u"うくすつぬふむよるんぅょ",
    u"えけせてねへめ゛れーぇっ", u"おこそとのほも゜ろ\u3000ぉ！",
};

struct Point { int x, y; };
Point KeyCentre(char16_t letter) {
  for (int r = 0; r < 5; ++r) {
    const size_t c = kRows[r].find(letter);
    if (c != std::u16string::npos) return {82 + 72 * static_cast<int>(c) + 35, 286 + 72 * r + 35};
  }
  ADD_FAILURE() << "no key " << static_cast<int>(letter);
  return {0, 0};
}
constexpr Point kBack{154 + 95, 286 + 372 + 42};
constexpr Point kOk{684 + 95, 286 + 372 + 42};

class NameEntry : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped()) return;
    m = Start<CMod_NameEntry>(MOD_NAME_ENTRY, 0);
    Frames(*m, 2);
    ClearSounds();
  }
  void TearDown() override {
    if (m) m->Release();
    m.reset();
    ScreenTest::TearDown();
  }
  void Tap(Point p) {
    Press(p.x, p.y);
    Frame(*m);
    Lift();
    Frame(*m);
  }
  void Type(std::u16string_view letters) {
    for (char16_t c : letters) Tap(KeyCentre(c));
  }
  std::u16string Name() const { return std::u16string(m->nameInput.name, 3); }

  std::unique_ptr<CMod_NameEntry> m;
};

TEST_F(NameEntry, EveryKeyGivesItsCodeAtItsCentre) {
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 12; ++c) {
      const Point p = KeyCentre(kRows[r][c]);
      m->nameInput.Input(0, 0, 0);
      EXPECT_EQ(m->nameInput.Input(1, p.x, p.y), kRows[r][c]) << r << "," << c;
      // Keys are 71 wide on a 72 grid: the gap between two keys is no key.
      m->nameInput.Input(0, 0, 0);
      EXPECT_EQ(m->nameInput.Input(1, p.x + 36, p.y), 0u) << r << "," << c;
    }
  }
  m->nameInput.Input(0, 0, 0);
  EXPECT_EQ(m->nameInput.Input(1, kBack.x, kBack.y), KEY_BACK);
  m->nameInput.Input(0, 0, 0);
  EXPECT_EQ(m->nameInput.Input(1, kOk.x, kOk.y), KEY_OK);
  EXPECT_EQ(m->nameInput.buttons.size(), 62u);
}

TEST_F(NameEntry, LettersFillThreePlacesAndAFourthReplacesTheThird) {
  Type(u"あい");
  EXPECT_EQ(Name(), u"あい ");
  EXPECT_EQ(m->cursor->dest.x, 598.0f);
  Type(u"うえ");
  EXPECT_EQ(Name(), u"あいえ");
  EXPECT_EQ(m->nameInput.length, 3);
  EXPECT_EQ(m->cursor->dest.x, 598.0f);
  EXPECT_EQ(CountSound(SE_KEY), 4);
  // The name cells show the glyphs: あ is code 1 and え code 7 of the name alphabet.
  EXPECT_EQ(m->nameDisplay.codes[0], 1u);
  EXPECT_EQ(m->nameDisplay.codes[2], 7u);
  SaveFrame("name_entry.png");
  // Black glyphs in the three name cells of 98 x 92, 180 apart from x 280.
  const auto frame = Capture();
  for (int cell = 0; cell < 3; ++cell) {
    int dark = 0;
    for (int y = 134; y < 134 + 92; ++y)
      for (int x = 280 + 180 * cell; x < 280 + 180 * cell + 98; ++x) dark += Near(frame[y * 1024 + x], 0xFF000000, 40);
    EXPECT_GT(dark, 300) << cell;
  }

  Tap(kBack);
  EXPECT_EQ(Name(), u"あい ");
  EXPECT_EQ(m->cursor->dest.x, 598.0f);
  Tap(kBack);
  EXPECT_EQ(m->cursor->dest.x, 414.0f);
  Tap(kBack);
  Tap(kBack);  // nothing left to delete: the sound all the same
  EXPECT_EQ(m->nameInput.length, 0);
  EXPECT_EQ(m->cursor->dest.x, 230.0f);
  EXPECT_EQ(CountSound(SE_BACK), 4);
  EXPECT_EQ(m->nameDisplay.cells[0].visible, 0);
}

TEST_F(NameEntry, VoicedMarkChangesTheLastLetter) {
  Type(u"か゛");
  EXPECT_EQ(Name(), u"が  ");
  EXPECT_EQ(CountSound(SE_KEY), 2);
  ClearSounds();
  Type(u"゛");  // が takes no second mark: no key, no sound
  EXPECT_EQ(Name(), u"が  ");
  EXPECT_TRUE(Sounds().empty());
  Type(u"は゜");
  EXPECT_EQ(Name(), u"がぱ ");
}

TEST_F(NameEntry, BannedNameIsBlankedOnOkAndWhileTyping) {
  // The third letter could still take a mark: checked only on OK.
  Type(u"うんこ");
  EXPECT_EQ(Name(), u"うんこ");
  ClearSounds();
  Tap(kOk);
  EXPECT_EQ(CountSound(SE_BACK), 1);
  EXPECT_EQ(CountSound(SE_NAME_ACCEPTED), 0);
  EXPECT_EQ(Name(), u"   ");
  EXPECT_EQ(m->nameInput.length, 0);
  EXPECT_EQ(m->state, CMod_NameEntry::NAME_TYPING);
  // ん takes no mark: checked as soon as it is typed.
  ClearSounds();
  Type(u"ちかん");
  EXPECT_EQ(CountSound(SE_KEY), 2);
  EXPECT_EQ(CountSound(SE_BACK), 1);
  EXPECT_EQ(Name(), u"   ");
}

TEST_F(NameEntry, OkAcceptsFadesToWhiteAndGoesOn) {
  Type(u"た");
  Tap(kOk);
  EXPECT_EQ(CountSound(SE_NAME_ACCEPTED), 1);
  ClearSounds();
  // Touches during the fade type nothing: a key tapped every few frames of it.
  int frames = 0, taps = 0;
  EXPECT_TRUE(RunUntil(*m, [&] {
    if (m->state == CMod_NameEntry::NAME_FADE_OUT && ++frames % 4 == 0) {
      ++taps;
      Press(KeyCentre(u'す').x, KeyCentre(u'す').y);
    } else {
      Lift();
    }
    return !Requests().empty();
  }, 100));
  EXPECT_GE(taps, 3);
  EXPECT_EQ(Requests(), std::vector<int32_t>{MOD_EDIT});
  EXPECT_GE(Elapsed(), 400u);
  EXPECT_EQ(Name(), u"た  ");
  EXPECT_EQ(CountSound(SE_KEY), 0);
  // The screen has faded to white.
  EXPECT_EQ(Resident().fade.targetColour, 0xFFFFFFFFu);
  Frame(*m);
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{512, 384}, std::pair{1000, 700}})
    EXPECT_EQ(Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  m->Release();
  EXPECT_EQ(std::u16string(Play().name), u"た  ");
  m.reset();
}

TEST_F(NameEntry, CountdownAcceptsTheNameWithOneSound) {
  Type(u"ねこ");
  ClearSounds();
  // Drawing every frame of 30 s takes long: the countdown is moved on to its last half second.
  Resident().countdown.start -= 29500 - Elapsed();
  // Letters typed in the fade would reach the play result unchecked: they are ignored.
  bool tappedInFade = false;
  ASSERT_TRUE(RunUntil(*m, [&] {
    if (m->state == CMod_NameEntry::NAME_FADE_OUT && !tappedInFade) {
      tappedInFade = true;
      Press(KeyCentre(u'す').x, KeyCentre(u'す').y);
    }
    return !Requests().empty();
  }, 200));
  EXPECT_EQ(CountSound(SE_NAME_ACCEPTED), 1);
  EXPECT_EQ(CountSound(SE_KEY), 0);
  EXPECT_EQ(Name(), u"ねこ ");
  EXPECT_EQ(LastRequest(), MOD_EDIT);
  EXPECT_EQ(m->countdownDisplay.codes[0], 0u);
  EXPECT_EQ(m->countdownDisplay.codes[1], 0u);
}

TEST_F(NameEntry, ABannedNameAtTheCountdownsEndIsBlankedThenAccepted) {
  Type(u"うんこ");
  ClearSounds();
  Resident().countdown.start -= 29500 - Elapsed();
  ASSERT_TRUE(RunUntil(*m, [&] { return !Requests().empty(); }, 200));
  EXPECT_EQ(CountSound(SE_BACK), 1);
  EXPECT_EQ(CountSound(SE_NAME_ACCEPTED), 1);
  EXPECT_EQ(Name(), u"   ");
  EXPECT_EQ(LastRequest(), MOD_EDIT);
  m->Release();
  EXPECT_EQ(std::u16string(Play().name), u"ーーー");
  m.reset();
}

TEST_F(NameEntry, CountdownDisplayShowsTwoDigits) {
  EXPECT_EQ(m->countdownDisplay.codes[0], 3u);
  EXPECT_EQ(m->countdownDisplay.codes[1], 0u);
  Resident().countdown.start -= 21000;
  Frame(*m);
  // 30 s - 48 ms - 21 s: 9 seconds started show 0 and 9.
  EXPECT_EQ(m->countdownDisplay.codes[0], 0u);
  EXPECT_EQ(m->countdownDisplay.codes[1], 9u);
}

TEST_F(NameEntry, EmptyNameReachesThePlayResultAsDashes) {
  m->Release();
  EXPECT_EQ(std::u16string(Play().name), u"ーーー");
  m.reset();
}

class NameEntryHeldTouch : public ScreenTest {};

TEST_F(NameEntryHeldTouch, TouchHeldFromThePreviousScreenTypesNothing) {
  const Point p = KeyCentre(u'あ');
  Press(p.x, p.y);
  auto m = Start<CMod_NameEntry>(MOD_NAME_ENTRY, 0);
  Frames(*m, 5);
  Lift();
  Frames(*m, 2);
  EXPECT_EQ(m->nameInput.length, 0);
  EXPECT_EQ(CountSound(SE_KEY), 0);
  Press(p.x, p.y);
  Frame(*m);
  EXPECT_EQ(m->nameInput.length, 1);
  m->Release();
}

class SecondsLeft : public ScreenTest {};

TEST_F(SecondsLeft, WholeSecondsRoundedUpUntilTheEnd) {
  CMod_ResourceInst& r = Resident();
  struct Case { uint32_t elapsed, seconds; bool running; };
  for (const Case c : {Case{0, 30, true}, Case{1, 30, true}, Case{999, 30, true}, Case{1000, 29, true},
                       Case{29999, 1, true}, Case{30000, 0, true}, Case{30001, 0, false}}) {
    r.countdown.Start(kModuleCountdownMs);
    r.countdown.start -= c.elapsed;  // as if that long had passed in even frames
    EXPECT_EQ(GetSecondsLeft(&r), c.seconds) << c.elapsed;
    EXPECT_EQ(r.countdown.IsRunning(), c.running) << c.elapsed;
  }
  EXPECT_EQ(GetSecondsLeft(&r), 0u);  // stopped
  EXPECT_EQ(GetSecondsLeft(nullptr), 0u);
}

}  // namespace
