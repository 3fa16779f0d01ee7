#pragma once
// The TEST MENU: its command ids and its pages as data. Every line that shows or edits a
// setting names the value it is bound to; the tree is built once at start over the record and
// the live state, so that editing a line changes the record at once.
#include <cstdint>
#include <vector>

class PLX_SYSInfo;

enum TestMenuCommand : int32_t {
  TM_CMD_EXIT = -1,
  TM_CMD_CLEAR_ALL = 0x10001,
  TM_CMD_CLEAR_BOOKKEEPING = 0x10002,
  TM_CMD_SPEAKER_DEFAULTS = 0x10003,
  TM_CMD_GAME_DEFAULTS = 0x10004,
  TM_CMD_CONFIG_DEFAULTS = 0x10005,
  TM_CMD_CLEAR_RECORDS = 0x10006,
  TM_CMD_CLEAR_LOG = 0x10007,
  TM_CMD_RECORDS_EXIT = 0x10010,
  TM_CMD_SCORE = 0x10011,
  TM_CMD_SCORE_AVERAGE = 0x10012,
  TM_CMD_SCORE_LOG = 0x10013,
  TM_CMD_CLEAR_RECORDS_ASK = 0x10020,
  TM_CMD_LOG_EXIT = 0x10030,
  TM_CMD_CLEAR_LOG_ASK = 0x10031,
  TM_CMD_VIEW_LOG = 0x10032,
  TM_CMD_CHECK_VOLUME = 0x10100,
  TM_CMD_NIOI_TEST = 0x10101,
  TM_CMD_IO_TEST = 0x10200,
  TM_CMD_IO_TEST_EXIT = 0x10201,
};

// The values lines show or edit.
enum class TMValue {
  None, Total, Now, LastTime, Before,
  MasterVolume, BgmVolume, VoiceVolume, SeVolume, DemoVolume, CheckVolumeDisplay,
  QrSwitch, NioiTestDisplay, Difficulty, PlayTime,
  TestDown, ServiceDown, TouchSwitchDown, CoinShooterDigit, TouchValue,
};
// The int a value lives in (the record's counters are read as ints), or null for None.
int32_t* TestMenuValue(PLX_SYSInfo& info, TMValue value);

enum class TMPage { Top, Bookkeeping, Speaker, Game, Configuration, Records, SystemLog, IoTest, None };

enum class TMLine {
  Info,      // not selectable
  Select,    // returns its command
  Page,      // opens a page
  Options,   // opens an option list bound to its value at dx
  Status,    // shows a status text by its value at dx; choosing it only returns its command
  Confirm,   // opens "OK?" (confirm command) / "NO" (-1, default) at dx
};

struct TestMenuLine {
  int32_t row;
  int32_t rowWithout;  // the row when the page's optional line is left out
  int32_t x;
  const char* text;
  int32_t command;
  bool isDefault;
  TMLine kind;
  TMValue value = TMValue::None;
  int32_t dx = 0;
  const char* const* texts = nullptr;  // option or status texts, null-ended
  int32_t confirmCommand = 0;
  TMPage page = TMPage::None;
  uint32_t needs = 0;    // feature bits that must be set
  uint32_t refuses = 0;  // feature bits that must be clear
};

struct TestMenuPage {
  TMPage id;
  const char* title;
  std::vector<TestMenuLine> lines;
};

// Every page of the tree, the top page first.
const std::vector<TestMenuPage>& TestMenuPages();
const TestMenuPage& FindTestMenuPage(TMPage id);
// Whether the page's optional line is shown under the feature mask.
bool ShowsLine(const TestMenuLine& line, uint32_t featureMask);
// The page's lines under the feature mask, with their rows settled.
std::vector<TestMenuLine> LayOutTestMenuPage(const TestMenuPage& page, uint32_t featureMask);

// Sets the record's start defaults and builds the tree into the system information's menu.
void BuildTestMenu(PLX_SYSInfo& info);
// The tree alone, over the record as it stands.
void BuildTestMenuTree(PLX_SYSInfo& info);

// The resets the test menu offers; none touches the counters, the calibration, the boot count,
// the operating seconds, the error history or the QR counters.
void RestoreSpeakerDefaults(PLX_SYSInfo& info);
void RestoreGameDefaults(PLX_SYSInfo& info);
void RestoreAllDefaults(PLX_SYSInfo& info);
