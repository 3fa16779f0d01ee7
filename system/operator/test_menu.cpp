#include "system/operator/test_menu.h"

#include "engine/ui/menu.h"
#include "system/record/app_link.h"
#include "system/record/kuru_all_log.h"
#include "system/record/sys_info.h"

namespace {

const char* const kVolumeOptions[] = {"( 000 ) %%", "( 010 ) %%", "( 020 ) %%", "( 030 ) %%",
                                      "( 040 ) %%", "( 050 ) %%", "( 060 ) %%", "( 070 ) %%",
                                      "( 080 ) %%", "( 090 ) %%", "( 100 ) %%", nullptr};
const char* const kCheckVolumeTexts[] = {"", "-> VOICE Playing...", "-> BGM Playing...", "-> SE Playng...",
                                         "-> DEMO(VOICE) Playing...", nullptr};
const char* const kQrOptions[] = {"( OFF )", "( ON )", nullptr};
const char* const kNioiTexts[] = {"", "-> Open (3 sec)", nullptr};
const char* const kDifficultyOptions[] = {"EASY", "DEFAULT", "HARD", nullptr};
const char* const kTimeOptions[] = {"( 100 ) sec", "( 150 ) sec", "( 200 ) sec", "( 250 ) sec", "( 300 ) sec",
                                    nullptr};

constexpr int32_t kLineX = 120;

TestMenuLine Info(int32_t row, int32_t x, const char* text, TMValue value) {
  return {row, row, x, text, 0, false, TMLine::Info, value};
}
TestMenuLine Opens(int32_t row, const char* text, int32_t command, TMPage page) {
  TestMenuLine line{row, row, kLineX, text, command, false, TMLine::Page};
  line.page = page;
  return line;
}
TestMenuLine Options(int32_t row, const char* text, int32_t command, TMValue value, int32_t dx,
                     const char* const* texts) {
  return {row, row, kLineX, text, command, false, TMLine::Options, value, dx, texts};
}
TestMenuLine Status(int32_t row, const char* text, int32_t command, TMValue value, int32_t dx,
                    const char* const* texts) {
  return {row, row, kLineX, text, command, false, TMLine::Status, value, dx, texts};
}
TestMenuLine Confirm(int32_t row, int32_t x, const char* text, int32_t command, int32_t dx, int32_t confirmCommand) {
  TestMenuLine line{row, row, x, text, command, false, TMLine::Confirm, TMValue::None, dx};
  line.confirmCommand = confirmCommand;
  return line;
}
TestMenuLine Select(int32_t row, int32_t x, const char* text, int32_t command, bool isDefault) {
  return {row, row, x, text, command, isDefault, TMLine::Select};
}
// A line whose row depends on whether the page's optional line is shown.
TestMenuLine Moves(TestMenuLine line, int32_t rowWithout) {
  line.rowWithout = rowWithout;
  return line;
}
TestMenuLine Needs(TestMenuLine line, uint32_t needs, uint32_t refuses) {
  line.needs = needs;
  line.refuses = refuses;
  return line;
}

std::vector<TestMenuPage> MakePages() {
  std::vector<TestMenuPage> pages;
  pages.push_back({TMPage::Top, "TEST MENU", {
      Opens(2, "BOOKKEEPING", 1, TMPage::Bookkeeping),
      Opens(4, "SPEAKER SETTING", 2, TMPage::Speaker),
      Opens(6, "GAME SETTING", 3, TMPage::Game),
      Opens(8, "IO TEST", TM_CMD_IO_TEST, TMPage::IoTest),
      Confirm(10, kLineX, "CLEAR ALL & RESTORE DEFAULTS", 4, 540, TM_CMD_CLEAR_ALL),
      Needs(Opens(13, "SYSTEM LOG", 5, TMPage::SystemLog), FEATURE_SYSTEM_LOG, 0),
      Moves(Select(16, kLineX, "EXIT TO SAVE CHANGINGS", TM_CMD_EXIT, true), 12),
  }});
  pages.push_back({TMPage::Bookkeeping, "BOOKKEEPING", {
      Info(2, kLineX, "TOTAL     \t\t %07d PLAY", TMValue::Total),
      Info(4, kLineX, "NOW\t      \t\t %07d PLAY", TMValue::Now),
      Info(6, kLineX, "LAST TIME \t\t %07d PLAY", TMValue::LastTime),
      Info(7, kLineX, "BEFORE\t  \t\t %07d PLAY", TMValue::Before),
      Confirm(10, 180, "CLEAR", 1, 180, TM_CMD_CLEAR_BOOKKEEPING),
      Select(11, 180, "EXIT", TM_CMD_EXIT, true),
  }});
  pages.push_back({TMPage::Speaker, "SPEAKER SETTING", {
      Options(2, "MASTER VOLUME", 1, TMValue::MasterVolume, 300, kVolumeOptions),
      Options(4, "BGM VOLUME", 2, TMValue::BgmVolume, 300, kVolumeOptions),
      Options(6, "VOICE VOLUME", 3, TMValue::VoiceVolume, 300, kVolumeOptions),
      Options(8, "SE VOLUME", 4, TMValue::SeVolume, 300, kVolumeOptions),
      Options(10, "DEMO VOLUME", 5, TMValue::DemoVolume, 300, kVolumeOptions),
      Status(13, "CHECK VOLUME", TM_CMD_CHECK_VOLUME, TMValue::CheckVolumeDisplay, 300, kCheckVolumeTexts),
      Confirm(15, kLineX, "RESTORE DEFAULTS", 7, 360, TM_CMD_SPEAKER_DEFAULTS),
      Select(17, kLineX, "EXIT", TM_CMD_EXIT, true),
  }});
  pages.push_back({TMPage::Game, "GAME SETTING", {
      Opens(2, "CONFIGRATION", 1, TMPage::Configuration),
      Opens(4, "GAME RECORDS", 2, TMPage::Records),
      Needs(Options(7, "QR CODE", 3, TMValue::QrSwitch, 240, kQrOptions), FEATURE_QR_MENU, FEATURE_NO_QR),
      Moves(Status(10, "NIOI TEST", TM_CMD_NIOI_TEST, TMValue::NioiTestDisplay, 240, kNioiTexts), 7),
      Moves(Confirm(13, kLineX, "RESTORE DEFAULTS", 7, 360, TM_CMD_GAME_DEFAULTS), 10),
      Moves(Select(15, kLineX, "EXIT", TM_CMD_EXIT, true), 12),
  }});
  pages.push_back({TMPage::Configuration, "CONFIGRATION", {
      Options(2, "DIFFICULTY", 1, TMValue::Difficulty, 300, kDifficultyOptions),
      Options(4, "TIME", 2, TMValue::PlayTime, 300, kTimeOptions),
      Confirm(7, kLineX, "RESTORE DEFAULTS", 4, 360, TM_CMD_CONFIG_DEFAULTS),
      Select(9, kLineX, "EXIT", TM_CMD_EXIT, true),
  }});
  pages.push_back({TMPage::Records, "GAME RECORDS", {
      Select(2, kLineX, "SCORE", TM_CMD_SCORE, false),
      Select(4, kLineX, "SCORE AVERAGE", TM_CMD_SCORE_AVERAGE, false),
      Select(6, kLineX, "SCORE LOG", TM_CMD_SCORE_LOG, false),
      Confirm(9, kLineX, "CLEAR RECORDS", TM_CMD_CLEAR_RECORDS_ASK, 300, TM_CMD_CLEAR_RECORDS),
      Select(11, kLineX, "EXIT", TM_CMD_RECORDS_EXIT, true),
  }});
  pages.push_back({TMPage::SystemLog, "SYSTEM LOG", {
      Select(2, kLineX, "VIEW LOG", TM_CMD_VIEW_LOG, false),
      Confirm(4, kLineX, "CLEAR LOG", TM_CMD_CLEAR_LOG_ASK, 240, TM_CMD_CLEAR_LOG),
      Select(6, kLineX, "EXIT", TM_CMD_LOG_EXIT, true),
  }});
  pages.push_back({TMPage::IoTest, "IO TEST", {
      Info(2, kLineX, "TEST SW   \t\t\t %s", TMValue::TestDown),
      Info(4, kLineX, "SERVICE SW \t\t\t %s", TMValue::ServiceDown),
      Info(6, kLineX, "TOUCHPANEL SW \t\t %s", TMValue::TouchSwitchDown),
      Info(8, kLineX, "COINSHOOTER\t  \t\t %d", TMValue::CoinShooterDigit),
      Info(10, kLineX, "TOUCHPANEL\t  \t\t %s", TMValue::TouchValue),
      Select(12, kLineX, "EXIT", TM_CMD_IO_TEST_EXIT, true),
  }});
  return pages;
}

int32_t* AsInt(uint32_t& v) { return reinterpret_cast<int32_t*>(&v); }

}  // namespace

int32_t* TestMenuValue(PLX_SYSInfo& info, TMValue value) {
  KuruAllLog& r = info.record;
  switch (value) {
    case TMValue::Total: return AsInt(r.total);
    case TMValue::Now: return AsInt(r.now);
    case TMValue::LastTime: return AsInt(r.lastTime);
    case TMValue::Before: return AsInt(r.before);
    case TMValue::MasterVolume: return &r.masterVolume;
    case TMValue::BgmVolume: return &r.bgmVolume;
    case TMValue::VoiceVolume: return &r.voiceVolume;
    case TMValue::SeVolume: return &r.seVolume;
    case TMValue::DemoVolume: return &r.demoVolume;
    case TMValue::CheckVolumeDisplay: return AsInt(info.checkVolumeDisplay);
    case TMValue::QrSwitch: return &r.qrSwitch;
    case TMValue::NioiTestDisplay: return AsInt(info.nioiTestDisplay);
    case TMValue::Difficulty: return &r.difficulty;
    case TMValue::PlayTime: return &r.playTime;
    case TMValue::TestDown: return AsInt(info.testDown);
    case TMValue::ServiceDown: return AsInt(info.serviceDown);
    case TMValue::TouchSwitchDown: return AsInt(info.touchSwitchDown);
    case TMValue::CoinShooterDigit: return AsInt(info.coinShooterDigit);
    case TMValue::TouchValue: return AsInt(info.touchTouched);
    case TMValue::None: break;
  }
  return nullptr;
}

const std::vector<TestMenuPage>& TestMenuPages() {
  static const std::vector<TestMenuPage> pages = MakePages();
  return pages;
}

const TestMenuPage& FindTestMenuPage(TMPage id) {
  for (const TestMenuPage& p : TestMenuPages())
    if (p.id == id) return p;
  return TestMenuPages().front();
}

bool ShowsLine(const TestMenuLine& line, uint32_t featureMask) {
  return (featureMask & line.needs) == line.needs && (featureMask & line.refuses) == 0;
}

std::vector<TestMenuLine> LayOutTestMenuPage(const TestMenuPage& page, uint32_t featureMask) {
  bool optionalShown = true;
  for (const TestMenuLine& line : page.lines)
    if (!ShowsLine(line, featureMask)) optionalShown = false;
  std::vector<TestMenuLine> out;
  for (TestMenuLine line : page.lines) {
    if (!ShowsLine(line, featureMask)) continue;
    if (!optionalShown) line.row = line.rowWithout;
    out.push_back(line);
  }
  return out;
}

void RestoreSpeakerDefaults(PLX_SYSInfo& info) { ApplySpeakerDefaults(info.record); }
void RestoreGameDefaults(PLX_SYSInfo& info) { ApplyGameDefaults(info.record); }
void RestoreAllDefaults(PLX_SYSInfo& info) { ApplyStartDefaults(info.record); }

namespace {

constexpr int32_t kTitleX = 20;
const char* const kOnOff[] = {"OFF", "ON", nullptr};

bool ShowsOnOff(TMValue value) {
  return value == TMValue::TestDown || value == TMValue::ServiceDown || value == TMValue::TouchSwitchDown ||
         value == TMValue::TouchValue;
}

uint32_t FlagsOf(const TestMenuLine& line) {
  if (line.kind == TMLine::Info) return 0;
  return MENU_FLAG_SELECTABLE | (line.isDefault ? MENU_FLAG_DEFAULT : 0);
}

void PlaceNext(CUIMenu& page, int32_t x, int32_t row) {
  page.lineX = x;
  page.nextRow = row;
}

// A page under the line with that command, at the line's row and dx right of its column (the
// tree's pages share one origin).
CUIMenu* AddSubmenuBeside(CUIMenu& page, const MenuStr& line, int32_t dx, int32_t kind) {
  const int32_t x = line.column + dx;
  const int32_t row = line.row;
  CUIMenu* sub = page.AddSubmenu(line.id);
  if (!sub) return nullptr;
  sub->kind = kind;
  PlaceNext(*sub, x, row);
  return sub;
}

void AddConfirmation(CUIMenu& page, const MenuStr& line, int32_t dx, int32_t confirmCommand) {
  CUIMenu* sub = AddSubmenuBeside(page, line, dx, MENU_KIND_LIST);
  if (!sub) return;
  sub->AddLine(MENU_FLAG_SELECTABLE, static_cast<uint32_t>(confirmCommand), "OK?");
  sub->AddLine(MENU_FLAG_SELECTABLE | MENU_FLAG_DEFAULT, static_cast<uint32_t>(TM_CMD_EXIT), "NO");
}

void AddOptionList(CUIMenu& page, const MenuStr& line, const TestMenuLine& data, int32_t* value, int32_t kind) {
  CUIMenu* sub = AddSubmenuBeside(page, line, data.dx, kind);
  if (sub) sub->SetOptions(value, data.texts);
}

void FillPage(CUIMenu& page, TMPage id, PLX_SYSInfo& info, uint32_t mask);

void AddTreeLine(CUIMenu& page, const TestMenuLine& data, PLX_SYSInfo& info, uint32_t mask) {
  PlaceNext(page, data.x, data.row);
  int32_t* value = TestMenuValue(info, data.value);
  const MenuArg arg = ShowsOnOff(data.value) ? MenuArg{MENU_ARG_TABLE, value, kOnOff} : MenuArg{MENU_ARG_INT, value};
  const MenuStr* line =
      page.AddLine(FlagsOf(data), static_cast<uint32_t>(data.command), data.text, value ? &arg : nullptr);
  switch (data.kind) {
    case TMLine::Page:
      if (CUIMenu* sub = page.AddSubmenu(line->id)) FillPage(*sub, data.page, info, mask);
      break;
    case TMLine::Options:
      AddOptionList(page, *line, data, value, MENU_KIND_INLINE_OPTIONS);
      break;
    case TMLine::Status:
      AddOptionList(page, *line, data, value, MENU_KIND_OPTIONS);
      break;
    case TMLine::Confirm:
      AddConfirmation(page, *line, data.dx, data.confirmCommand);
      break;
    case TMLine::Info:
    case TMLine::Select:
      break;
  }
}

void FillPage(CUIMenu& page, TMPage id, PLX_SYSInfo& info, uint32_t mask) {
  const TestMenuPage& data = FindTestMenuPage(id);
  page.kind = MENU_KIND_TEXT;
  page.title.Set(data.title);
  page.title.column = kTitleX;
  page.title.row = 0;
  for (const TestMenuLine& line : LayOutTestMenuPage(data, mask)) AddTreeLine(page, line, info, mask);
}

}  // namespace

// The defaults come first: the bookkeeping files loaded after this replace them.
void BuildTestMenu(PLX_SYSInfo& info) {
  ApplyStartDefaults(info.record);
  BuildTestMenuTree(info);
}

void BuildTestMenuTree(PLX_SYSInfo& info) {
  CUIMenu& tree = info.testMenu;
  tree.ClearLines();
  FillPage(tree, TMPage::Top, info, AppFeatureMask());
  tree.Reset();
}
