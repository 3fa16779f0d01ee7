#include "system/operator/test_mode.h"

#include <string>

#include "engine/device/device_inst.h"
#include "engine/render/render_state.h"
#include "engine/text/font.h"
#include "engine/ui/menu.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "platform/os/random.h"
#include "system/operator/operator_host.h"
#include "system/operator/test_menu.h"
#include "system/record/sys_info.h"
#include "system/services/bookkeeping.h"
#include "system/services/coins.h"

namespace {

constexpr uint32_t kBackgroundColour = 0xFF202040;
constexpr int32_t kMusicEntry = 16;
constexpr int32_t kEffectSound = 1;

void ApplyRecordVolumes(const KuruAllLog& r) {
  auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  ApplyVolumeSettings(g_SoundHost, DSVolumeSettings{u(r.masterVolume), u(r.bgmVolume), u(r.voiceVolume),
                                                    u(r.seVolume), u(r.demoVolume)});
}

constexpr int32_t kTextPageX = 472;
constexpr int32_t kTextPageRow = 1;
constexpr int32_t kQrPageX = 32;
constexpr uint32_t kTextColour = 0xFFFFFFFF;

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

bool RollSixInTen() { return plat::Rand() % 10 < 6; }

VolumeCheckSound VolumeCheckFor(int32_t step, bool sixInTen) {
  switch (step) {
    case 0: return {VolumeClip::Voice, sixInTen ? 88 : 90};
    case 1: return {VolumeClip::Music, kMusicEntry};
    case 2: return {VolumeClip::Effect, kEffectSound};
    default: return {VolumeClip::DemoVoice, sixInTen ? 89 : 91};
  }
}

CMod_TestMode::CMod_TestMode(CMyApp* app, int32_t v) : COperatorScreen(app, v, false) {}

CMod_TestMode::~CMod_TestMode() = default;

bool CMod_TestMode::Init() {
  if (!InitOperatorScreen()) return false;
  background.SetRect(0, 0, 1024, 768, kBackgroundColour);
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
  PLX_SYSInfo& info = host->Info();
  KuruAllLog& record = info.record;
  switch (id) {
    case TM_CMD_CLEAR_ALL:
      StopVolumeCheck(true);
      StopScentTest();
      RestoreAllDefaults(info);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_CLEAR_BOOKKEEPING:
      ClearBookkeeping(record);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_SPEAKER_DEFAULTS:
      StopVolumeCheck(true);
      RestoreSpeakerDefaults(info);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_GAME_DEFAULTS:
      StopScentTest();
      RestoreGameDefaults(info);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_CONFIG_DEFAULTS:
      ApplyConfigDefaults(record);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_CLEAR_RECORDS:
      ClosePage(false);
      ClearPlayRecords(record);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_CLEAR_LOG:
      logPage = 0;
      textPage.reset();
      ClearErrorHistory(record);
      host->MenuBack();
      Resync();
      break;
    case TM_CMD_LOG_EXIT:
      logPage = 0;
      ClosePage(true);
      break;
    case TM_CMD_RECORDS_EXIT:
      ClosePage(true);
      break;
    case TM_CMD_SCORE:
    case TM_CMD_SCORE_AVERAGE:
    case TM_CMD_SCORE_LOG:
      ShowRecordPage(id);
      break;
    case TM_CMD_CLEAR_RECORDS_ASK:
      ClosePage(false);
      break;
    case TM_CMD_CLEAR_LOG_ASK:
      logPage = 0;
      textPage.reset();
      break;
    case TM_CMD_VIEW_LOG:
      textPage = std::make_unique<TextPage>(BuildLogPage(record, logPage));
      logPage = (logPage + 1) % kLogPages;
      break;
    case TM_CMD_CHECK_VOLUME:
      CheckVolume();
      break;
    case TM_CMD_NIOI_TEST:
      if (!scentRunning) {
        OpenScentSolenoid(kNioiTestMs);
        scentRunning = 1;
        info.nioiTestDisplay = 1;
        Resync();
      }
      break;
    case TM_CMD_IO_TEST:
      SetCoinBlock(false, true);
      info.ioTestActive = 1;
      break;
    case TM_CMD_IO_TEST_EXIT:
      SetCoinBlock(true, true);
      info.ioTestActive = 0;
      host->MenuBack();
      break;
    case TM_CMD_EXIT:
      Leave();
      break;
    default:
      break;
  }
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
      if (g_SoundHost) g_SoundHost->attractDemo = 1;
      PlayVoiceClip(s.sound);
      if (g_SoundHost) g_SoundHost->attractDemo = 0;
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
