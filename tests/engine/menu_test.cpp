// Menus with a font that records what it is asked to draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/colour.h"
#include "engine/text/font.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_format.h"
#include "platform/gfx/font.h"
#include "tests/support/recording_font.h"

namespace {

using Drawn = testsupport::DrawnText;
using testsupport::RecordingFont;

// Each test gets a recording font, and the CDS_Font is given the same height 16 and average width
// 7, so row spacing and column offsets can be worked out from those two numbers.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    font.font = std::make_unique<RecordingFont>(&drawn, 16, 7);
    font.height = 16;
    font.aveCharWidth = 7;
  }
  // Every text is drawn with tabs expanded, in the whole back buffer.
  void CheckDrawn() const {
    // TearDown runs this, and so does every ClearDrawn, so each draw recorded in a test is checked
    // even after the list is emptied.
    for (const Drawn& d : drawn) {
      EXPECT_EQ(d.format, plat::DT_EXPANDTABS) << d.text;
      EXPECT_EQ(d.width, 1024) << d.text;
      EXPECT_EQ(d.height, 768) << d.text;
    }
  }
  void ClearDrawn() {
    CheckDrawn();
    drawn.clear();
  }
  void TearDown() override { CheckDrawn(); }
  // Returns the first draw whose text matches exactly, or nullptr, so callers assert non-null
  // before reading its fields.
  const Drawn* Find(const std::string& text) const {
    for (const Drawn& d : drawn)
      if (d.text == text) return &d;
    return nullptr;
  }
  CDS_Font font;
  std::vector<Drawn> drawn;
};

constexpr int32_t Row(int32_t row) { return row * 20; }  // font height 16 + 4

// Lines added with 1 first are selectable and those with 0 are skipped. From the first line,
// Input(2) steps to the third, past the info line, and a second Input(2) wraps back to the first.
// Input(4) from the first line lands on the last, and Input(1) returns the current line's id, here
// 30.
TEST_F(Menu, NavigationWrapsOverSelectableLines) {
  CUIMenu page;
  page.AddLine(1, 10, "A");
  page.AddLine(0, 0, "info");
  page.AddLine(1, 30, "C");
  EXPECT_EQ(page.lines[2].row, 3);
  EXPECT_EQ(page.lines[0].column, 80);
  page.Refresh();
  EXPECT_EQ(page.cursor, 0);
  EXPECT_EQ(page.selectableCount, 2);
  EXPECT_EQ(page.Input(2), 0);
  EXPECT_EQ(page.cursor, 2);
  page.Input(2);
  EXPECT_EQ(page.cursor, 0);
  page.Input(4);
  EXPECT_EQ(page.cursor, 2);
  EXPECT_EQ(page.Input(1), 30);
  EXPECT_EQ(page.FindLine(0), nullptr);
  EXPECT_EQ(page.FindLine(99), nullptr);

  CUIMenu defaults;
  defaults.AddLine(1, 1, "a");
  // Refresh puts the cursor on the line with id 0x101 rather than on the first selectable line.
  defaults.AddLine(0x101, 2, "b");
  defaults.Refresh();
  EXPECT_EQ(defaults.cursor, 1);

  CUIMenu none;
  none.AddLine(0, 0, "x");
  // With no selectable line, Input returns 0 and the cursor stays at -1.
  EXPECT_EQ(none.Input(1), 0);
  EXPECT_EQ(none.cursor, -1);
  EXPECT_EQ(none.NextLine(), -1);
  EXPECT_EQ(none.CurrentLine(), nullptr);
}

TEST_F(Menu, InlineOptionsWriteTheirIndexAndClose) {
  static const char* const kOptions[] = {"( LOW )", "( MID )", "( HIGH )", nullptr};
  int32_t level = 2;
  CUIMenu list;
  list.kind = MENU_KIND_LIST;
  list.AddLine(1, 7, "LEVEL");
  CUIMenu* options = list.AddSubmenu(7);
  ASSERT_NE(options, nullptr);
  options->kind = MENU_KIND_INLINE_OPTIONS;
  // level is 2, so the bound value puts the cursor on the third option; each option line carries
  // its index with the close bit set.
  options->SetOptions(&level, kOptions);
  EXPECT_EQ(options->lines[1].id, 2u | MENU_ID_CLOSE_BIT);
  EXPECT_EQ(options->lines[1].row, 1);  // options share a row

  EXPECT_EQ(list.Input(1), 7);
  ASSERT_EQ(list.open, options);
  EXPECT_EQ(options->cursor, 2);
  list.Input(2);  // wraps to the first option
  // Choosing an option writes its index into level (0 after the wrap) and closes the option page.
  EXPECT_EQ(list.Input(1), 1);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(list.open, nullptr);

  // A replaced sub-page that was open is no longer reached.
  list.Input(1);
  // Adding a submenu for id 7 again while its old page is open leaves the list with no open page.
  ASSERT_NE(list.AddSubmenu(7), nullptr);
  EXPECT_EQ(list.open, nullptr);
}

TEST_F(Menu, BoundValuesAreClampedIntoTheOptions) {
  static const char* const kOptions[] = {"a", "b", "c", nullptr};
  const struct {
    int32_t given, kept;
  } cases[] = {{-3, 0}, {0, 0}, {2, 2}, {3, 2}, {1000, 2}};
  for (const auto& c : cases) {
    int32_t v = c.given;
    CUIMenu page;
    page.kind = MENU_KIND_OPTIONS;
    page.SetOptions(&v, kOptions);
    EXPECT_EQ(v, c.kept) << c.given;
    EXPECT_EQ(page.cursor, c.kept) << c.given;
  }
  // Reset reads the bound value again.
  int32_t v = 0;
  CUIMenu top;
  top.AddLine(1, 5, "X");
  CUIMenu* sub = top.AddSubmenu(5);
  sub->kind = MENU_KIND_OPTIONS;
  sub->SetOptions(&v, kOptions);
  v = 1;
  // No line has id 99, so nothing is read again. ResetItem(5) reads v again into the sub-page's
  // cursor, and Reset does the same.
  top.ResetItem(99);
  EXPECT_EQ(sub->cursor, 0);
  top.ResetItem(5);
  EXPECT_EQ(sub->cursor, 1);
  v = 2;
  top.Reset();
  EXPECT_EQ(sub->cursor, 2);
  // An empty option list leaves the value alone.
  int32_t untouched = 7;
  CUIMenu empty;
  static const char* const kNone[] = {nullptr};
  empty.SetOptions(&untouched, kNone);
  EXPECT_EQ(untouched, 7);
}

TEST_F(Menu, ExitClosesASubPageAndBackClosesTheDeepest) {
  CUIMenu top;
  top.kind = MENU_KIND_LIST;
  top.AddLine(1, 1, "SUB");
  CUIMenu* sub = top.AddSubmenu(1);
  sub->kind = MENU_KIND_LIST;
  sub->AddLine(1, 2, "DEEP");
  // The all-ones id marks an exit line.
  sub->AddLine(1, 0xFFFFFFFFu, "EXIT");
  CUIMenu* deep = sub->AddSubmenu(2);
  deep->AddLine(1, 3, "x");
  EXPECT_EQ(top.Input(1), 1);
  EXPECT_EQ(top.Input(1), 2);
  EXPECT_EQ(sub->open, deep);
  // Back closes only the deepest open page, and it returns false while sub is still open.
  EXPECT_FALSE(top.Back());
  EXPECT_EQ(sub->open, nullptr);
  EXPECT_EQ(top.open, sub);
  top.Input(2);  // to EXIT
  // Exit in the open sub-page closes that page and returns 0.
  EXPECT_EQ(top.Input(1), 0);
  EXPECT_EQ(top.open, nullptr);
  // The top page's own exit reaches the caller.
  CUIMenu alone;
  alone.AddLine(1, 0xFFFFFFFFu, "EXIT");
  // On a page with no parent, the exit line returns -1.
  EXPECT_EQ(alone.Input(1), -1);
}

TEST_F(Menu, LinesFormatTheirValuesAndSplitAtTabs) {
  static const char* const kOnOff[] = {"OFF", "ON", nullptr};
  int32_t score = 7, sw = 1, bad = 5;
  CUIMenu page;
  page.lineX = 120;
  // With nextRow 2, the first added line takes row 3, drawn at y 60 and at x lineX.
  page.nextRow = 2;
  const MenuArg n{MENU_ARG_INT, &score};
  const MenuArg t{MENU_ARG_TABLE, &sw, kOnOff};
  const MenuArg outside{MENU_ARG_TABLE, &bad, kOnOff};
  page.AddLine(0, 0, "SCORE\t%d", &n);
  // bad is 5 but the table has two entries, so its %s prints nothing.
  page.AddLine(0, 0, "SW %s [%s]", &t, &outside);
  page.AddLine(0, 0, "A\t\tB");
  page.Draw(&font, 0, 1);
  ASSERT_NE(Find("SCORE"), nullptr);
  EXPECT_EQ(Find("SCORE")->x, 120);
  EXPECT_EQ(Find("SCORE")->y, Row(3));
  ASSERT_NE(Find("7"), nullptr);
  EXPECT_EQ(Find("7")->x, 240);  // 5 bytes / 4 = 1: 60 + 60
  EXPECT_NE(Find("SW ON []"), nullptr);
  ASSERT_NE(Find("B"), nullptr);
  EXPECT_EQ(Find("B")->x, Find("A")->x + 120);  // an empty column advances 60
  score = 42;  // live values
  ClearDrawn();
  page.Draw(&font, 0, 1);
  EXPECT_NE(Find("42"), nullptr);

  MenuStr line;
  const std::string longText(300, 'x');
  line.Set(longText.c_str());
  EXPECT_EQ(std::string(line.text).size(), 282u);
}

TEST_F(Menu, PagesCoverOrLieOverTheirParent) {
  static const char* const kOptions[] = {"( OFF )", "( ON )", nullptr};
  int32_t value = 1;
  CUIMenu list;
  list.kind = MENU_KIND_LIST;
  list.title.Set("TITLE");
  list.AddLine(1, 1, "TEXT PAGE");
  list.AddLine(1, 2, "SWITCH");
  list.AddLine(0, 0, "INFO");
  CUIMenu* text = list.AddSubmenu(1);
  text->title.Set("INSIDE");
  text->AddLine(0, 0, "LINE");
  CUIMenu* options = list.AddSubmenu(2);
  options->kind = MENU_KIND_INLINE_OPTIONS;
  options->lineX = 300;
  options->nextRow = 2;
  options->SetOptions(&value, kOptions);
  list.Refresh();

  // The list's lines in white, the cursor before the first, the option's value beside its line.
  EXPECT_FALSE(list.Draw(&font, 10, 0));
  ASSERT_NE(Find(">"), nullptr);
  // The cursor sits two average character widths (14) left of column 80, shifted by the x offset
  // 10 passed to Draw.
  EXPECT_EQ(Find(">")->x, 80 - 14 + 10);
  EXPECT_EQ(Find(">")->y, Row(1));
  ASSERT_NE(Find("( ON )"), nullptr);
  // The option page's lineX of 300, plus the same offset of 10.
  EXPECT_EQ(Find("( ON )")->x, 310);
  EXPECT_EQ(Find("INFO")->colour, kWhite);
  EXPECT_EQ(Find("TITLE"), nullptr);  // only text pages show their title

  // A text page hides the list.
  list.Input(1);
  ClearDrawn();
  // Draw returned false above while the list was shown, and returns true here, with the text page
  // over the list.
  EXPECT_TRUE(list.Draw(&font, 0, 0));
  EXPECT_NE(Find("LINE"), nullptr);
  EXPECT_NE(Find("INSIDE"), nullptr);
  EXPECT_EQ(Find("INFO"), nullptr);
  list.Back();

  // An option page lies over the list, whose other lines are dimmed.
  list.Input(2);
  // Input(2) moves to SWITCH and Input(1) opens its option page.
  list.Input(1);
  ClearDrawn();
  EXPECT_FALSE(list.Draw(&font, 0, 0));
  EXPECT_EQ(Find("INFO")->colour, kMenuDimColour);
  EXPECT_EQ(Find("TEXT PAGE")->colour, kMenuDimColour);
  EXPECT_EQ(Find("SWITCH")->colour, kWhite);
  ASSERT_NE(Find(">"), nullptr);
  EXPECT_EQ(Find(">")->x, 300 - 14);  // the option page's cursor only

  // Without a usable font nothing is drawn.
  ClearDrawn();
  // A null font makes Draw return true without drawing, and a CDS_Font with no font object also
  // draws nothing.
  EXPECT_TRUE(list.Draw(nullptr, 0, 0));
  CDS_Font empty;
  list.Draw(&empty, 0, 0);
  EXPECT_TRUE(drawn.empty());
}

// Each conversion takes the next MenuValue in turn and reads only its number or only its string:
// in "%s|%d" the first value's null string prints nothing and the second value's number prints 0.
// %f is copied as text and uses no value, so %ld still gets 7; a lone % at the end is kept.
TEST(MenuFormat, TypedValuesOnly) {
  const char* cid = "%n%s%d";  // text from outside: printed, never read as a format
  const struct {
    const char* format;
    MenuValue v[4];
    const char* want;
  } cases[] = {
      {"%03d/%03d", {{5, nullptr}, {123, nullptr}}, "005/123"},
      {"CID: %s", {{0, cid}}, "CID: %n%s%d"},
      {"%s|%d", {{9, nullptr}, {0, "text"}}, "|0"},
      {"%-5s|%5s", {{0, "ab"}, {0, "cd"}}, "ab   |   cd"},
      {"%x %X %u %c", {{255, nullptr}, {-1, nullptr}, {0, nullptr}, {'A', nullptr}}, "ff FFFFFFFF 0 A"},
      {"100%% %f %ld", {{7, nullptr}}, "100% %f 7"},
      {"%06d:%02d", {{-42, nullptr}, {3, nullptr}}, "-00042:03"},
      {"end %", {}, "end %"},
  };
  for (const auto& c : cases) {
    // The case's four values fill the front of the array and the rest start zeroed.
    MenuValue values[kMenuValueCount] = {c.v[0], c.v[1], c.v[2], c.v[3]};
    char out[64];
    FormatMenuText(out, sizeof out, c.format, values);
    EXPECT_STREQ(out, c.want) << c.format;
  }
  MenuValue values[kMenuValueCount] = {{0, "abcdefgh"}};
  char small[5];
  // The output is cut to fit the five-byte buffer with its terminator, and 4 characters are
  // reported.
  EXPECT_EQ(FormatMenuText(small, sizeof small, "%s", values), 4u);
  EXPECT_STREQ(small, "abcd");
}

}  // namespace
