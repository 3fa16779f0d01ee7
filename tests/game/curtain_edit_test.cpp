// The curtain editor driven by touches on the screen driver: the choices the rank opens, the
// preview redrawn only on a change, reset, the countdown, and the play recorded in the
// bookkeeping files when the module is released.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/sound_ids.h"
#include "engine/ui/name_input.h"
#include "game/curtain/curtain_edit.h"
#include "game/curtain/edit_buttons.h"
#include "game/curtain/noren_parts.h"
#include "platform/gfx/texture.h"
#include "system/record/sys_info.h"
#include "system/services/cabinet_services.h"
#include "tests/support/screen_driver.h"

namespace {

using screentest::ScreenTest;

struct Point { int x, y; };
// Button centres on the screen: marks from x 16, cloths from x 519, 98 apart, rows 135 high
// from y 401.
Point Mark(int n) { return {16 + 98 * (n % 5) + 48, 401 + 135 * (n / 5) + 67}; }
Point Cloth(int n) { return {519 + 98 * (n % 5) + 48, 401 + 135 * (n / 5) + 67}; }
constexpr Point kReset{154 + 94, 401 + 276 + 41};
constexpr Point kOk{684 + 94, 401 + 276 + 41};

class CurtainEdit : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped()) return;
    oldDir_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("brg_edit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    // The driver's container, with its store on the scratch folder's bookkeeping files.
    ASSERT_TRUE(Services().AttachRecord());
    Services().store.Load();  // no files yet: the record stays as it is
    LoadCurtainParts(g_NorenParts, Resident().sharedTextures.size() > 1 ? Resident().sharedTextures[1] : DSTextureHandle());
  }
  void TearDown() override {
    if (m) m->Release();
    m.reset();
    ReleaseSharedCurtainParts();
    if (!dir_.empty()) {
      std::filesystem::current_path(oldDir_);
      std::filesystem::remove_all(dir_);
    }
    ScreenTest::TearDown();
  }
  void StartEditor(int32_t rank) {
    Play().rank = rank;
    m = Start<CMod_Edit>(MOD_EDIT, 0);
    Frames(*m, 2);
    ClearSounds();
  }
  void Tap(Point p) {
    Press(p.x, p.y);
    Frame(*m);
    Lift();
    Frame(*m);
  }
  const DSButton& ButtonOf(uint32_t key) const {
    for (const DSButton& b : m->buttons.buttons)
      if (b.key == key) return b;
    static DSButton none;
    ADD_FAILURE() << "no button " << key;
    return none;
  }
  // Marks the preview's picture, so that a redraw shows.
  void Smudge() {
    plat::Texture& t = *m->curtain.target->texture;
    std::vector<uint32_t> px(size_t(t.LevelWidth(0)) * t.LevelHeight(0), 0xFFFF00FF);
    t.WriteLevel(0, px.data());
  }
  bool Smudged() const {
    std::vector<uint32_t> px;
    m->curtain.target->texture->ReadLevel(0, px);
    return px[10 * m->curtain.target->textureWidth + 10] == 0xFFFF00FF;
  }
  // The play log of the current block as the bookkeeping file on disk holds it.
  std::vector<std::string> LogOnDisk() {
    const std::string cmd = "python3 " BRG_SOURCE_DIR "/tests/game/play_log_reader.py " + (dir_ / "_KuruLog_M.log").string() +
                            " " + std::to_string(Record().difficulty * 5 + Record().playTime);
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) lines.emplace_back(buf, std::strcspn(buf, "\n"));
    pclose(p);
    return lines;
  }

  std::unique_ptr<CMod_Edit> m;
  std::filesystem::path dir_, oldDir_;
};

TEST_F(CurtainEdit, RankOpensTheChoicesUpToTheNextButOne) {
  for (int32_t rank : {0, 3, 8}) {
    SCOPED_TRACE(rank);
    StartEditor(rank);
    for (uint32_t n = 0; n < 10; ++n) {
      const bool open = static_cast<int32_t>(n) <= rank + 1;
      EXPECT_EQ(ButtonOf(kEditKeyMark + n).disabled, open ? 0 : 1) << n;
      EXPECT_EQ(ButtonOf(kEditKeyCloth + n).disabled, open ? 0 : 1) << n;
    }
    EXPECT_EQ(ButtonOf(KEY_BACK).disabled, 0);
    EXPECT_EQ(ButtonOf(KEY_OK).disabled, 0);
    // The first closed choice ignores touches; the last open one takes them.
    if (rank + 2 < 10) {
      Tap(Mark(rank + 2));
      Tap(Cloth(rank + 2));
      EXPECT_TRUE(Sounds().empty());
      EXPECT_EQ(m->designA, 0);
      EXPECT_EQ(m->designB, 0);
    }
    Tap(Mark(rank + 1));
    EXPECT_EQ(m->designA, rank + 1);
    EXPECT_EQ(CountSound(SE_KEY), 1);
    m->Release();
    m.reset();
  }
}

TEST_F(CurtainEdit, DamagedRankKeepsResetAndOkAndOpensAll) {
  for (int32_t rank : {-1, -2, 255}) {
    StartEditor(rank);
    EXPECT_EQ(ButtonOf(KEY_BACK).disabled, 0) << rank;
    EXPECT_EQ(ButtonOf(KEY_OK).disabled, 0) << rank;
    EXPECT_EQ(ButtonOf(kEditKeyCloth + 9).disabled, 0) << rank;
    m->Release();
    m.reset();
  }
  EXPECT_EQ(FirstClosedChoice(-2), 10);
  EXPECT_EQ(FirstClosedChoice(0), 2);
  EXPECT_EQ(FirstClosedChoice(7), 9);
}

TEST_F(CurtainEdit, PreviewIsRedrawnOnlyWhenADesignChanges) {
  StartEditor(8);
  EXPECT_EQ(ButtonOf(kEditKeyMark + 0).state, BUTTON_PRESSED);
  EXPECT_EQ(ButtonOf(kEditKeyCloth + 0).state, BUTTON_PRESSED);
  Smudge();
  Tap(Mark(0));  // the chosen one again: the sound, no redraw
  EXPECT_EQ(CountSound(SE_KEY), 1);
  EXPECT_TRUE(Smudged());
  Tap(Cloth(6));
  EXPECT_EQ(m->designB, 6);
  EXPECT_FALSE(Smudged());
  EXPECT_EQ(ButtonOf(kEditKeyCloth + 6).state, BUTTON_PRESSED);
  EXPECT_EQ(ButtonOf(kEditKeyCloth + 0).state, BUTTON_NORMAL);
  Tap(Mark(4));
  EXPECT_EQ(m->designA, 4);
  Frame(*m);
  SaveFrame("curtain_edit.png");

  Smudge();
  Tap(kReset);
  EXPECT_EQ(CountSound(SE_BACK), 1);
  EXPECT_EQ(m->designA, 0);
  EXPECT_EQ(m->designB, 0);
  EXPECT_FALSE(Smudged());
  Smudge();
  Tap(kReset);  // both 0 already: the sound, no redraw
  EXPECT_EQ(CountSound(SE_BACK), 2);
  EXPECT_TRUE(Smudged());
}

TEST_F(CurtainEdit, CountdownRecordsWhatWasChosenSoFar) {
  StartEditor(3);
  Resident().countdown.start -= 29500 - Elapsed();
  ASSERT_TRUE(RunUntil(*m, [&] { return !Requests().empty(); }, 200));
  EXPECT_EQ(Requests(), std::vector<int32_t>{MOD_TITLE_AFTER_PLAY});
  EXPECT_EQ(CountSound(SE_DESIGNS_ACCEPTED), 1);
  Play().designA = Play().designB = 7;
  m->Release();
  m.reset();
  EXPECT_EQ(Play().designA, 0);
  EXPECT_EQ(Play().designB, 0);
}

TEST_F(CurtainEdit, AFingerStillOnTheNameEntrysOkIsIgnoredAndOkFadesToBlack) {
  // The two screens' OK buttons overlap: the finger that accepted the name is still down.
  Press(684 + 95, 286 + 372 + 42);
  StartEditor(3);
  Frames(*m, 20);
  EXPECT_EQ(CountSound(SE_DESIGNS_ACCEPTED), 0);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(m->state, CMod_Edit::EDIT_CHOOSING);
  Lift();
  Frames(*m, 2);
  Tap(kOk);
  EXPECT_EQ(CountSound(SE_DESIGNS_ACCEPTED), 1);
  ASSERT_TRUE(RunUntil(*m, [&] { return !Requests().empty(); }, 100));
  EXPECT_EQ(Resident().fade.targetColour, 0xFF000000u);
  Frame(*m);
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{512, 384}, std::pair{1000, 700}})
    EXPECT_EQ(Pixel(x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(CurtainEdit, ReleaseRecordsThePlayWithItsCurtainOnDisk) {
  Play().score = 41;
  const char16_t name[] = u"たこや";
  std::copy(std::begin(name), std::end(name), Play().name);
  StartEditor(5);
  Tap(Mark(6));
  Tap(Cloth(2));
  Tap(kOk);
  EXPECT_EQ(CountSound(SE_DESIGNS_ACCEPTED), 1);
  ASSERT_TRUE(RunUntil(*m, [&] { return !Requests().empty(); }, 100));
  EXPECT_TRUE(LogOnDisk().empty());
  m->Release();
  m.reset();
  const std::vector<std::string> log = LogOnDisk();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "41 5 6 2 305F30533084");
}

}  // namespace
