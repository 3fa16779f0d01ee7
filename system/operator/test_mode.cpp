#include "system/operator/test_mode.h"

#include <string>

#include "engine/app/screen.h"
#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/render/render_state.h"
#include "engine/text/font.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/ui/menu.h"
#include "system/operator/operator_host.h"
#include "system/operator/test_menu.h"
#include "system/record/sys_info.h"
#include "system/services/bookkeeping.h"
#include "system/services/coins.h"

namespace {

constexpr uint32_t kBackgroundColour = 0xFF202040;

void ApplyRecordVolumes(const KuruAllLog& r) {
  auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  ApplyVolumeSettings(ResidentSound(), DSVolumeSettings{u(r.masterVolume), u(r.bgmVolume), u(r.voiceVolume),
                                                    u(r.seVolume), u(r.demoVolume)});
}

constexpr int32_t kTextPageX = 472;
constexpr int32_t kTextPageRow = 1;
constexpr int32_t kQrPageX = 32;
constexpr uint32_t kTextColour = kWhite;

// The page's texts are already formatted: a percent sign in them stays a percent sign.
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Drawn as the menu draws its lines, so that tabs make the same columns.
void DrawTextLine(const TextLine& text, CDS_Font& font, int32_t x, int32_t row) {
  MenuStr line;
  line.column = text.x;
  line.row = text.row;
  line.Set(Literal(text.text).c_str());
  line.Draw(font, x, row, kTextColour);
}

void DrawTextPage(const TextPage* page, CDS_Font& font, int32_t x, int32_t row) {
  if (!page) return;
  DrawTextLine(page->title, font, x, row);
  for (const TextLine& line : page->lines) DrawTextLine(line, font, x, row);
}

void StopAllSounds() {
  if (g_SoundManager) g_SoundManager->StopAll();
}

}  // namespace

VolumeCheckSound VolumeCheckFor(int32_t step, bool sixInTen) {
  switch (step) {
    case 0: return {VolumeClip::Voice, sixInTen ? CLIP_VOLUME_CHECK_A : CLIP_VOLUME_CHECK_B};
    case 1: return {VolumeClip::Music, MUSIC_VOLUME_CHECK};
    case 2: return {VolumeClip::Effect, SE_COIN};
    default: return {VolumeClip::DemoVoice, sixInTen ? CLIP_VOLUME_CHECK_DEMO_A : CLIP_VOLUME_CHECK_DEMO_B};
  }
}

CMod_TestMode::CMod_TestMode(CMyApp* app, int32_t v) : COperatorScreen(app, v, false) {}

CMod_TestMode::~CMod_TestMode() = default;

bool CMod_TestMode::Init() {
  if (!InitOperatorScreen()) return false;
  background.SetRect(0, 0, kScreenW, kScreenH, kBackgroundColour);
  StopVolumeCheck(true);
  StopScentTest();
  nextState = TM_ENTER;
  if (IOperatorHost* host = OperatorHost()) {
    host->MenuReset();
    qrPage = std::make_unique<TextPage>(BuildQrInfoPage(host->Info().record, host->RentalCid()));
  }
  return true;
}

void CMod_TestMode::Release() {
  StopVolumeCheck(true);
  StopScentTest();
  if (IOperatorHost* host = OperatorHost()) {
    host->Info().ioTestActive = 0;
    ApplyRecordVolumes(host->Info().record);
  }
  textPage.reset();
  qrPage.reset();
  CMod_GameBase::Release();
}

int CMod_TestMode::Update() {
  CMod_GameBase::Update();
  if (!g_DeviceInst) return 0;
  IOperatorHost* host = OperatorHost();
  if (state == TM_MENU && host) {
    const int32_t id = host->MenuInput(host->Info().pressedThisFrame);
    OnCommand(id);
    if (id == TM_CMD_EXIT) return 1;
  }
  CheckTimers();
  return 1;
}

void CMod_TestMode::Draw(CD3D*) {
  DSRenderState rs;
  if (!Begin2D(rs)) return;
  background.Draw();
  IOperatorHost* host = OperatorHost();
  CDS_Font* font = host ? host->Font() : nullptr;
  if (!font) return;
  host->Info().testMenu.Draw(font, 0, 0);
  DrawTextPage(textPage.get(), *font, kTextPageX, kTextPageRow);
  DrawTextPage(qrPage.get(), *font, kQrPageX, QrInfoOriginRow(font->height));
}

void CMod_TestMode::OnStep() {
  switch (state) {
    case TM_ENTER:
      if (FirstStep()) StepEnter();
      break;
    case TM_MENU:
      if (FirstStep()) StepFadeIn();
      break;
    case TM_LEAVE:
      StepLeave(MOD_TITLE);
      break;
    default:
      break;
  }
}

void CMod_TestMode::OnCommand(int32_t id) {
  IOperatorHost* host = OperatorHost();
  if (!host) return;
  // What a command does, then what the menu does: stays, goes back a page, or also reads the
  // record anew (which the clears and defaults have changed).
  enum class Then { Stay, Back, BackAndResync };
  struct Command {
    int32_t id;
    void (*act)(CMod_TestMode& m, PLX_SYSInfo& info);
    Then then;
  };
  static constexpr Command kCommands[] = {
      {TM_CMD_CLEAR_ALL,
       [](CMod_TestMode& m, PLX_SYSInfo& info) {
         m.StopVolumeCheck(true);
         m.StopScentTest();
         RestoreAllDefaults(info);
       },
       Then::BackAndResync},
      {TM_CMD_CLEAR_BOOKKEEPING, [](CMod_TestMode&, PLX_SYSInfo& info) { ClearBookkeeping(info.record); },
       Then::BackAndResync},
      {TM_CMD_SPEAKER_DEFAULTS,
       [](CMod_TestMode& m, PLX_SYSInfo& info) {
         m.StopVolumeCheck(true);
         RestoreSpeakerDefaults(info);
       },
       Then::BackAndResync},
      {TM_CMD_GAME_DEFAULTS,
       [](CMod_TestMode& m, PLX_SYSInfo& info) {
         m.StopScentTest();
         RestoreGameDefaults(info);
       },
       Then::BackAndResync},
      {TM_CMD_CONFIG_DEFAULTS, [](CMod_TestMode&, PLX_SYSInfo& info) { ApplyConfigDefaults(info.record); },
       Then::BackAndResync},
      {TM_CMD_CLEAR_RECORDS,
       [](CMod_TestMode& m, PLX_SYSInfo& info) {
         m.ClosePage(false);
         ClearPlayRecords(info.record);
       },
       Then::BackAndResync},
      {TM_CMD_CLEAR_LOG,
       [](CMod_TestMode& m, PLX_SYSInfo& info) {
         m.CloseLog();
         ClearErrorHistory(info.record);
       },
       Then::BackAndResync},
      {TM_CMD_LOG_EXIT,
       [](CMod_TestMode& m, PLX_SYSInfo&) {
         m.logPage = 0;
         m.ClosePage(true);
       },
       Then::Stay},
      {TM_CMD_RECORDS_EXIT, [](CMod_TestMode& m, PLX_SYSInfo&) { m.ClosePage(true); }, Then::Stay},
      {TM_CMD_SCORE, [](CMod_TestMode& m, PLX_SYSInfo&) { m.ShowRecordPage(TM_CMD_SCORE); }, Then::Stay},
      {TM_CMD_SCORE_AVERAGE, [](CMod_TestMode& m, PLX_SYSInfo&) { m.ShowRecordPage(TM_CMD_SCORE_AVERAGE); },
       Then::Stay},
      {TM_CMD_SCORE_LOG, [](CMod_TestMode& m, PLX_SYSInfo&) { m.ShowRecordPage(TM_CMD_SCORE_LOG); }, Then::Stay},
      {TM_CMD_CLEAR_RECORDS_ASK, [](CMod_TestMode& m, PLX_SYSInfo&) { m.ClosePage(false); }, Then::Stay},
      {TM_CMD_CLEAR_LOG_ASK, [](CMod_TestMode& m, PLX_SYSInfo&) { m.CloseLog(); }, Then::Stay},
      {TM_CMD_VIEW_LOG,
       [](CMod_TestMode& m, PLX_SYSInfo& info) {
         m.textPage = std::make_unique<TextPage>(BuildLogPage(info.record, m.logPage));
         m.logPage = (m.logPage + 1) % kLogPages;
       },
       Then::Stay},
      {TM_CMD_CHECK_VOLUME, [](CMod_TestMode& m, PLX_SYSInfo&) { m.CheckVolume(); }, Then::Stay},
      {TM_CMD_NIOI_TEST, [](CMod_TestMode& m, PLX_SYSInfo& info) { m.StartScentTest(info); }, Then::Stay},
      {TM_CMD_IO_TEST,
       [](CMod_TestMode&, PLX_SYSInfo& info) {
         SetCoinBlock(false, true);
         info.ioTestActive = 1;
       },
       Then::Stay},
      {TM_CMD_IO_TEST_EXIT,
       [](CMod_TestMode&, PLX_SYSInfo& info) {
         SetCoinBlock(true, true);
         info.ioTestActive = 0;
       },
       Then::Back},
      {TM_CMD_EXIT, [](CMod_TestMode& m, PLX_SYSInfo&) { m.Leave(); }, Then::Stay},
  };
  for (const Command& c : kCommands) {
    if (c.id != id) continue;
    c.act(*this, host->Info());
    if (c.then != Then::Stay) host->MenuBack();
    if (c.then == Then::BackAndResync) Resync();
    return;
  }
}

// The log page is closed and the next view starts at its first page.
void CMod_TestMode::CloseLog() {
  logPage = 0;
  textPage.reset();
}

void CMod_TestMode::StartScentTest(PLX_SYSInfo& info) {
  if (scentRunning) return;
  OpenScentSolenoid(kNioiTestMs);
  scentRunning = 1;
  info.nioiTestDisplay = 1;
  Resync();
}

// Saved on the way out, not left for the record's next save: a power cut before that save
// would lose the operator's changes, and the line chosen to leave promises the save ("EXIT TO
// SAVE CHANGINGS").
void CMod_TestMode::Leave() {
  ApplyRecordVolumes(OperatorHost()->Info().record);
  SaveSettings();
  nextState = TM_LEAVE;
}

void CMod_TestMode::ShowRecordPage(int32_t command) {
  const KuruAllLog& record = OperatorHost()->Info().record;
  shownBlock = shownCommand == command ? (shownBlock + 1) % kScoreBlocks : OperatorHost()->Info().GetScoreBlockIndex();
  shownCommand = command;
  switch (command) {
    case TM_CMD_SCORE: textPage = std::make_unique<TextPage>(BuildScorePage(record, shownBlock)); break;
    case TM_CMD_SCORE_AVERAGE: textPage = std::make_unique<TextPage>(BuildScoreAveragePage(record, shownBlock)); break;
    default: textPage = std::make_unique<TextPage>(BuildScoreLogPage(record, shownBlock)); break;
  }
}

void CMod_TestMode::ClosePage(bool back) {
  shownCommand = 0;
  textPage.reset();
  if (back && OperatorHost()) OperatorHost()->MenuBack();
}

void CMod_TestMode::Resync() {
  if (OperatorHost()) OperatorHost()->MenuReset();
}

void CMod_TestMode::CheckVolume() {
  PLX_SYSInfo& info = OperatorHost()->Info();
  ApplyRecordVolumes(info.record);
  StopAllSounds();
  info.checkVolumeDisplay = static_cast<uint32_t>(volumeStep + 1);
  Resync();
  volumeTimer.Start(kVolumeCheckMs);
  const VolumeCheckSound s = VolumeCheckFor(volumeStep, volumeStep == 0 || volumeStep == 3 ? RollSixInTen() : false);
  switch (s.clip) {
    case VolumeClip::Voice:
      PlayVoiceClip(s.sound);
      break;
    case VolumeClip::Music:
      PlayBgmOnce(LoadPakSound(s.sound), 0);
      break;
    case VolumeClip::Effect:
      PlaySe(s.sound);
      break;
    case VolumeClip::DemoVoice:
      // The DEMO volume applies while the clip starts.
      if (DSSoundState* sound = ResidentSound()) sound->attractDemo = 1;
      PlayVoiceClip(s.sound);
      if (DSSoundState* sound = ResidentSound()) sound->attractDemo = 0;
      break;
  }
  volumeStep = (volumeStep + 1) % kVolumeCheckClips;
}

void CMod_TestMode::StopVolumeCheck(bool stepBack) {
  StopAllSounds();
  volumeTimer.duration = 0;
  if (IOperatorHost* host = OperatorHost()) {
    host->Info().checkVolumeDisplay = 0;
    host->MenuResetItem(TM_CMD_CHECK_VOLUME);
  }
  if (stepBack) volumeStep = 0;
}

void CMod_TestMode::StopScentTest() {
  scentRunning = 0;
  CloseScentSolenoid(false);
  if (IOperatorHost* host = OperatorHost()) {
    host->Info().nioiTestDisplay = 0;
    host->MenuResetItem(TM_CMD_NIOI_TEST);
  }
}

// The check's text empties when its clip time is over; the scent test ends when the resident
// module has closed the solenoid.
void CMod_TestMode::CheckTimers() {
  if (volumeTimer.IsRunning() && volumeTimer.GetRemaining() == 0) StopVolumeCheck(false);
  if (scentRunning && (!OperatorHost() || !OperatorHost()->Info().scentOpen)) StopScentTest();
}
