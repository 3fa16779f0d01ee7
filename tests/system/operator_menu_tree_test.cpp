// The TEST MENU tree as built at start, walked with the three cabinet switches: which command
// ids come out, what the record holds after, and what a font is asked to draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "platform/gfx/font.h"
#include "tests/support/recording_font.h"
#include "tests/support/scoped_globals.h"
#include "system/operator/test_menu.h"
#include "system/record/app_link.h"
#include "system/record/sys_info.h"

namespace {

using Drawn = testsupport::DrawnText;
using testsupport::RecordingFont;

// Row pitch in pixels that turns a menu row number into a y position: BOOKKEEPING on row 2 draws
// at 60 and EXIT on row 16 at 480.
constexpr int32_t kRow = 30;  // font height 26 + 4

// Each test gets a tree built into info, and a font that records every draw into drawn instead of
// rendering it, so positions and colours can be compared as numbers.
class MenuTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // BuildTestMenu takes its layout from the feature mask seen through the app link, so a test
    // that changes the mask must build a fresh PLX_SYSInfo.
    BuildTestMenu(info);
    // The recorder and the CDS_Font fields both get height 26 and width 10; the cursor's x offset
    // of 2 * 10 in the draw test depends on that width.
    font.font = std::make_unique<RecordingFont>(&drawn, 26, 10);
    font.height = 26;
    font.aveCharWidth = 10;
  }

  // 'T' TEST selects, 'S' SERVICE moves down, 'P' the touch-panel switch moves up; the
  // non-zero ids the tree answers, in order.
  static std::vector<int32_t> Walk(CUIMenu& tree, const std::string& path) {
    std::vector<int32_t> ids;
    // Each character is one frame. Characters other than T, S and P, such as '-', become a frame
    // with no switches.
    for (char c : path) {
      const uint32_t bits = c == 'T' ? SW_TEST : c == 'S' ? SW_SERVICE : c == 'P' ? SW_TOUCH : 0;
      // Frames where the tree answers 0 are dropped, so the result lists only the answers.
      if (const int32_t id = tree.Input(bits)) ids.push_back(id);
    }
    return ids;
  }
  // Walks the fixture's own tree, so successive calls continue from wherever the cursor and the
  // open pages were left.
  std::vector<int32_t> Walk(const std::string& path) { return Walk(info.testMenu, path); }
  void Draw() {
    // Cleared first so that Find sees only the texts of this draw.
    drawn.clear();
    info.testMenu.Draw(&font, 0, 0);
  }
  // Redraws on every call, so record values changed since the last call show up. The returned
  // pointer goes into drawn and is no longer valid after the next Draw or Find.
  const Drawn* Find(const std::string& text) {
    Draw();
    for (const Drawn& d : drawn)
      if (d.text == text) return &d;
    return nullptr;
  }

  // Declared first, so it is constructed before the menu state and destroyed after it.
  ScopedAppLink appLink_;
  PLX_SYSInfo info;
  CDS_Font font;
  std::vector<Drawn> drawn;
};

// field is a pointer to a KuruAllLog member, read back through sys.record.*field after the walk.
struct WalkCase {
  const char* name;
  const char* path;
  std::vector<int32_t> ids;
  int32_t KuruAllLog::*field;  // null: no setting changes
  int32_t value;
  bool subpageOpen;  // a page is still open under the top page after the walk
};

// The cursor starts on EXIT, so a first S wraps to BOOKKEEPING and SS reaches SPEAKER SETTING. An
// option list answers one more than the index it chose: moving to 0 % gives 1, and keeping 100 %
// (value 10) gives 11. A page's exit closes that page without answering, which is why STT yields
// only {1}.
TEST_F(MenuTree, SwitchPathsGiveTheirCommandsAndRecordChanges) {
  const WalkCase cases[] = {
      {"exit is the default line", "T", {TM_CMD_EXIT}, nullptr, 0, false},
      {"into bookkeeping and out by its exit", "STT", {1}, nullptr, 0, false},
      {"bookkeeping again after coming back", "STTT", {1, 1}, nullptr, 0, true},
      {"master volume to 0 %", "SSTSTST", {2, 1, 1}, &KuruAllLog::masterVolume, 0, true},
      {"master volume left at 100 % by choosing it", "SSTSTT", {2, 1, 11}, &KuruAllLog::masterVolume, 10, true},
      {"speaker page left by its exit", "SSTSTSTPT", {2, 1, 1}, &KuruAllLog::masterVolume, 0, false},
      {"check volume only answers", "SSTPPT", {2, TM_CMD_CHECK_VOLUME}, nullptr, 0, true},
      {"clear all confirmed", "SSSSSTPT", {4, TM_CMD_CLEAR_ALL}, nullptr, 0, true},
      {"clear all declined", "SSSSSTT", {4}, nullptr, 0, false},
      {"io test page stays open for the screen to close", "SSSSTT", {TM_CMD_IO_TEST, TM_CMD_IO_TEST_EXIT}, nullptr,
       0, true},
      {"difficulty to hard", "SSSTSTSTST", {3, 1, 1, 3}, &KuruAllLog::difficulty, 2, true},
      {"play time to 100 s", "SSSTSTSSTPPT", {3, 1, 2, 1}, &KuruAllLog::playTime, 0, true},
      {"configuration defaults confirmed", "SSSTSTPTPT", {3, 1, 4, TM_CMD_CONFIG_DEFAULTS}, nullptr, 0, true},
      {"score of the game records", "SSSTSSTST", {3, 2, TM_CMD_SCORE}, nullptr, 0, true},
      {"records exit is reported, not closed", "SSSTSSTT", {3, 2, TM_CMD_RECORDS_EXIT}, nullptr, 0, true},
      {"clear records asks first", "SSSTSSTPTPT", {3, 2, TM_CMD_CLEAR_RECORDS_ASK, TM_CMD_CLEAR_RECORDS}, nullptr, 0,
       true},
      {"qr code off", "SSSTSSSTST", {3, 3, 1}, &KuruAllLog::qrSwitch, 0, true},
      {"nioi test only answers", "SSSTPPT", {3, TM_CMD_NIOI_TEST}, nullptr, 0, true},
      {"view log", "PTST", {5, TM_CMD_VIEW_LOG}, nullptr, 0, true},
      {"clear log asks first", "PTSSTPT", {5, TM_CMD_CLEAR_LOG_ASK, TM_CMD_CLEAR_LOG}, nullptr, 0, true},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh PLX_SYSInfo per case, so no walk inherits the cursor or open pages of the one
    // before.
    PLX_SYSInfo sys;
    BuildTestMenu(sys);
    EXPECT_EQ(Walk(sys.testMenu, c.path), c.ids);
    if (c.field) {
      EXPECT_EQ(sys.record.*c.field, c.value);
    }
    EXPECT_EQ(sys.testMenu.open != nullptr, c.subpageOpen);
  }
}

TEST_F(MenuTree, BackClosesOnlyTheDeepestPage) {
  // Three pages deep: the top's open is GAME SETTING, its open is GAME RECORDS, and that page's
  // open is the confirmation.
  Walk("SSSTSSTPT");  // GAME SETTING, GAME RECORDS, the CLEAR RECORDS confirmation
  info.testMenu.Back();
  ASSERT_NE(info.testMenu.open, nullptr);
  // Only the confirmation was closed; GAME RECORDS is still open under GAME SETTING.
  EXPECT_EQ(info.testMenu.open->open->open, nullptr);
  EXPECT_EQ(Walk("T"), std::vector<int32_t>{TM_CMD_CLEAR_RECORDS_ASK});  // the cursor stayed
}

TEST_F(MenuTree, TopPageDrawsTitleLinesAndCursor) {
  Walk("-");  // a frame without switches, as the screen passes every frame
  const Drawn* title = Find("TEST MENU");
  ASSERT_NE(title, nullptr);
  // The title is drawn at x 20, while menu lines start at x 120.
  EXPECT_EQ(title->x, 20);
  EXPECT_EQ(title->y, 0);
  const Drawn* book = Find("BOOKKEEPING");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->x, 120);
  EXPECT_EQ(book->y, 2 * kRow);
  EXPECT_EQ(book->colour, 0xFFFFFFFFu);
  const Drawn* exit = Find("EXIT TO SAVE CHANGINGS");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->y, 16 * kRow);
  const Drawn* cursor = Find(">");
  ASSERT_NE(cursor, nullptr);
  // The cursor sits two average character widths left of its line, on the EXIT row where every
  // page starts.
  EXPECT_EQ(cursor->x, 120 - 2 * 10);
  EXPECT_EQ(cursor->y, 16 * kRow);
}

TEST_F(MenuTree, PagesShowTheLiveValuesTheyAreBoundTo) {
  // Line values are bound to the record rather than copied, so a change made before or after
  // opening the page shows on the next draw without a rebuild.
  info.record.total = 1234;
  Walk("ST");
  EXPECT_EQ(Find("TEST MENU"), nullptr);  // the bookkeeping page covers the top page
  ASSERT_NE(Find("BOOKKEEPING"), nullptr);
  const Drawn* total = Find(" 0001234 PLAY");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->x, 120 + 180 + 60);  // "TOTAL     " spans 10 / 4 columns, the empty one 60
  EXPECT_EQ(total->y, 2 * kRow);
  info.record.total = 99;
  EXPECT_NE(Find(" 0000099 PLAY"), nullptr);

  Walk("TSTST");  // out, into SPEAKER SETTING, MASTER VOLUME's options open
  const Drawn* master = Find("( 100 ) %");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->x, 120 + 300);
  EXPECT_EQ(master->y, 2 * kRow);
  EXPECT_EQ(Find("BGM VOLUME")->colour, 0xFF646480u);  // dimmed under the open list

  info.checkVolumeDisplay = 3;
  // ResetItem has the CHECK VOLUME line re-read checkVolumeDisplay. The value 3 selects the text
  // looked for.
  info.testMenu.ResetItem(TM_CMD_CHECK_VOLUME);
  EXPECT_NE(Find("-> SE Playng..."), nullptr);
}

TEST_F(MenuTree, IoTestLinesReadOnAndOff) {
  // Four S presses from EXIT land on IO TEST, the fourth line.
  Walk("SSSST");
  info.testDown = 1;
  info.coinShooterDigit = 7;
  // The IO lines read testDown and coinShooterDigit at draw time.
  EXPECT_NE(Find(" ON"), nullptr);
  EXPECT_EQ(Find(" 7")->y, 8 * kRow);
  info.testDown = 0;
  Draw();
  int ons = 0;
  // Counts every " ON" text, since clearing testDown must remove all of them.
  for (const Drawn& d : drawn) ons += d.text == " ON";
  EXPECT_EQ(ons, 0);
}

TEST_F(MenuTree, BuildSetsTheStartDefaultsAndFeatureMaskLayout) {
  // These are the values the fixture's build left in the record, the same ones RestoreAllDefaults
  // sets.
  EXPECT_EQ(info.record.masterVolume, 10);
  EXPECT_EQ(info.record.difficulty, 1);
  EXPECT_EQ(info.record.playTime, 2);
  EXPECT_EQ(info.record.qrSwitch, 1);

  // Only builds after this call see the new mask; the fixture's info keeps its earlier layout.
  applink_for_tests::Reset(kStartFeatureMask | FEATURE_NO_QR);
  PLX_SYSInfo noQr;
  BuildTestMenu(noQr);
  CUIMenu& top = noQr.testMenu;
  ASSERT_NE(top.FindLine(5), nullptr);
  // SYSTEM LOG (id 5) is present with the start mask, and EXIT stays on row 16.
  EXPECT_EQ(top.FindLine(static_cast<uint32_t>(TM_CMD_EXIT))->row, 16);
  CUIMenu* game = top.FindLine(3)->sub.get();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->FindLine(3), nullptr);
  // Without QR CODE, NIOI TEST moves up from row 10 to row 7.
  EXPECT_EQ(game->FindLine(TM_CMD_NIOI_TEST)->row, 7);

  applink_for_tests::Reset(0);
  PLX_SYSInfo plain;
  BuildTestMenu(plain);
  EXPECT_EQ(plain.testMenu.FindLine(5), nullptr);
  // With no features at all, EXIT rises to row 12.
  EXPECT_EQ(plain.testMenu.FindLine(static_cast<uint32_t>(TM_CMD_EXIT))->row, 12);
}

}  // namespace
