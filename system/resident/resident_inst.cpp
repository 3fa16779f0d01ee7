#include "system/resident/resident_inst.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/app/screen.h"
#include "engine/app/win_main.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/file/raw_file.h"
#include "engine/geometry/colour.h"
#include "engine/geometry/touch_mapping.h"
#include "engine/input/input_manager.h"
#include "engine/render/render_state.h"
#include "engine/module/control_module.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/texture/texture_loader.h"
#include "platform/os/clock.h"
#include "system/qr/qr_import.h"
#include "system/resident/resident_panels.h"
#include "system/resident/shared_textures.h"
#include "system/services/bookkeeping.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"

CMod_ResourceInst* ResourceInst() { return dynamic_cast<CMod_ResourceInst*>(ResidentModule()); }

namespace {

constexpr char kSoundPakPath[] = ".\\hxdata\\sound.bin";
constexpr char kDataPakPath[] = ".\\hxdata\\data.bin";
constexpr char kRankQrPattern[] = ".\\hxdata\\QRCode\\QR_%02d.jpg";
// Coins keep coming: the store is written for them at most once in this time.
constexpr uint32_t kCoinSaveGapMs = 1000;

// In slot order (SharedTexture). The background tile fills its whole texture (mode 1), so its
// repeats meet without padding.
const DSTextureListRow kSharedTextureRows[] = {
    {".\\data\\img\\BGTile.png", 1}, {".\\data\\img\\HiraB.png", 0}, {".\\data\\img\\BG00.jpg", 0},
    {".\\data\\img\\Num_B.png", 0},  {".\\data\\img\\Num_S.png", 0}, {nullptr, 0},
};
static_assert(std::size(kSharedTextureRows) == SHARED_TEX_COUNT + 1);

const DSTextureHandle kNoTexture;

// The 2D block of a resident draw: every cache unknown, then the 2D states; false (draw
// nothing) without a device.
bool Begin2D(DSRenderState& state) {
  if (!state.Begin(g_DeviceInst)) return false;
  state.Restore(state);
  state.Set2D();
  return true;
}

DSVolumeSettings VolumesOf(const KuruAllLog& r) {
  auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  return DSVolumeSettings{u(r.masterVolume), u(r.bgmVolume), u(r.voiceVolume), u(r.seVolume), u(r.demoVolume)};
}

}  // namespace

std::unique_ptr<CDS_Font> CreateLoadingFont() {
  std::unique_ptr<CDS_Font> font(CreateFontObject());
  if (font && !font->Create(kLoadingFontHeight)) font.reset();
  return font;
}

bool PictureLoadsAsTexture(const uint8_t* bytes, size_t size) {
  DSTextureHandle probe;
  return LoadTextureMemoryDefault(bytes, size, probe);
}

CMod_ResourceInst::CMod_ResourceInst(CMyApp* app) : CMyModuleBase(app, 0) {
  countdown.Start(kModuleCountdownMs);
}

CMod_ResourceInst::~CMod_ResourceInst() {
  if (ResidentSysInfo() == this) PublishResidentSysInfo(nullptr);
}

int32_t CMod_ResourceInst::ServicesErrorFor(int32_t startCode) {
  switch (startCode) {
    case SVC_FAIL_RECORD: return ERR_SYSTEM_CREATE;
    case SVC_FAIL_BOARD: return ERR_COIN_SHOOTER_INIT;
    case SVC_FAIL_LOAD: return ERR_SETTINGS_READ;
    case SVC_FAIL_SAVE: return ERR_SETTINGS_WRITE;
    default: return ERR_EXCEPTION;
  }
}

bool CMod_ResourceInst::Fail(int32_t code) {
  if (owner) owner->SetError(code);
  return false;
}

// The error screen names no file: the log says which one failed to load and why.
bool CMod_ResourceInst::FailLoading(const char* path, const char* reason) {
  std::fprintf(stderr, "brgame: cannot load %s: %s\n", path, reason ? reason : "unknown reason");
  return Fail(ERR_DATA_SETUP_INIT);
}

bool CMod_ResourceInst::Init() {
  if (owner) {
    owner->SetSceneId(0);
    owner->frameCount = 0;
  }
  initialised = 1;
  // Only the application's own resident module runs.
  if (ResourceInst() != this) return false;
  optionWord = g_FeatureMask;
  PublishResidentSysInfo(this);

  deviceAcquired_ = AcquireDeviceInst(owner && owner->d3d ? owner->d3d->device : nullptr);
  font = CreateLoadingFont();
  static_cast<STFrameSync&>(*this) = STFrameSync{};
  fade.SetFullScreen();
  PumpMessages();

  DrawLoading(0);
  BuildResidentTestMenu(*this);
  if (!LoadSettingsAndRecord()) return false;
  if (!OpenPacks()) return false;
  if (!LoadQrPictures() || !LoadCampaignPictures()) return false;

  DrawLoading(8);
  // The mesh texture folder ".\data\Mesh\" belongs with the mesh loader, which reads through
  // the data files as every picture does; from here on they come from the data pack.
  servesDataFiles = true;
  if (g_SoundManager) LoadSounds();

  DrawLoading(9);
  LoadSharedTextures();
  LoadResidentCurtainParts();
  BuildCreditPanel();

  DrawLoading(10);
  BuildDebugPanels();
  fade.SetFullScreen();
  static_cast<STFrameSync&>(*this) = STFrameSync{};
  // Emptied twice, as the start-up has always done; the second pass finds nothing to free.
  ResetEffectPool();
  ResetEffectPool();
  LoadResidentEffectTexture();

  creditPanel.ShowCredits(credits);
  countdown.Start(kModuleCountdownMs);
  PumpMessages();
  return true;
}

bool CMod_ResourceInst::LoadSettingsAndRecord() {
  int32_t code = SVC_FAIL_RECORD;
  if (!StartCabinetServices(code)) return Fail(ServicesErrorFor(code));
  SetCoinBlock(true, true);
  CloseScentSolenoid(true);
  // The list import has just set the QR limit; reading the files again must not undo it.
  const uint32_t qrLimit = record.qrLimit;
  LoadSettings();
  record.qrLimit = qrLimit;
  SaveSettings();
  record.bootCount += 1;
  // Coins counted before this run give no credit.
  lastNow = record.now;
  SaveTouchCalibration(record.touchCalibration);
  ApplyVolumeSettings(&sound, VolumesOf(record));
  return true;
}

bool CMod_ResourceInst::OpenPacks() {
  DrawLoading(1);
  if (!soundPak.Open(kSoundPakPath)) return FailLoading(kSoundPakPath, soundPak.Failure());
  sound.entries = &soundPakEntries;
  DrawLoading(4);
  if (!dataPak.Open(kDataPakPath)) return FailLoading(kDataPakPath, dataPak.Failure());
  DrawLoading(6);
  return true;
}

bool CMod_ResourceInst::LoadQrPictures() {
  rankQrPictures.clear();
  char path[64];
  for (int i = 0; i < kRankQrPictures; ++i) {
    std::snprintf(path, sizeof path, kRankQrPattern, i);
    std::unique_ptr<DSFILE_DATA_ALLOC> file(LoadFileData(path));
    if (!file) return FailLoading(path, ReadFailure(path));
    rankQrPictures.push_back(std::move(file));
  }
  return true;
}

// The texture that shows a picture loads is the one the screens use: each is decoded once.
bool CMod_ResourceInst::LoadCampaignPictures() {
  campaignPictures.clear();
  campaignTextures.clear();
  for (int i = 0; i < kCampaignPictures; ++i) {
    const char* path = g_CampaignBitmapPath[i];
    std::unique_ptr<DSFILE_DATA_ALLOC> file(LoadFileData(path));
    if (!file) return FailLoading(path, ReadFailure(path));
    if (file->size == 0) return FailLoading(path, "empty");
    // Decoding one of a few thousand pixels a side would take gigabytes at every start.
    const std::string refusal = CampaignPictureRefusal(file->data, file->size);
    if (!refusal.empty()) return FailLoading(path, refusal.c_str());
    DSTextureHandle texture;
    if (!LoadTextureMemoryDefault(file->data, file->size, texture))
      return FailLoading(path, "not a picture that loads as a texture");
    campaignPictures.push_back(std::move(file));
    campaignTextures.push_back(std::move(texture));
  }
  return true;
}

void CMod_ResourceInst::LoadSounds() {
  LoadSoundTable(&sound);
  sound.voice.Load();
}

void CMod_ResourceInst::LoadSharedTextures() { LoadTextureList(sharedTextures, kSharedTextureRows); }

void CMod_ResourceInst::BuildCreditPanel() {
  creditPanel.Load();
  creditPanel.mode = kCreditPanelIn;
  creditPanel.in = 1;
  creditPanel.visible = 1;
}

void CMod_ResourceInst::BuildDebugPanels() {
  if (optionWord & OPT_MODULE_MENU) LoadModuleMenuPanel(moduleMenu);
  if (optionWord & OPT_SWITCH_PANEL) {
    LoadSwitchPanel(switchPanel);
    switchPanel.SetDisabled(kCoinButtonGroup, kCoinButtonGroup, coinsBlocked != 0);
  }
}

void CMod_ResourceInst::DrawLoading(int step) {
  if (!font) return;
  CD3D* d3d = owner ? owner->d3d : nullptr;
  if (!d3d) return;
  const int32_t h = std::max(1, font->height);
  const int32_t x = (kScreenWidth - 20 * font->aveCharWidth) / 2;
  const int32_t line = ((kScreenHeight - h) / 2) / h;
  CDS_Sprite black;
  black.SetRect(0, 0, kScreenW, kScreenH, kBlack);
  // Two complete frames, so that both buffers show the step.
  for (int frame = 0; frame < 2; ++frame) {
    if (!d3d->BeginFrame()) continue;
    DSRenderState state;
    if (Begin2D(state)) {
      black.Draw();
      font->DrawFormat(static_cast<float>(x), line, kWhite, "Loading... ( %03d %% )", step * 100 / 10);
    }
    d3d->EndFrame();
  }
}

bool CMod_ResourceInst::SpendCredit() {
  if (credits < kCreditsPerPlay) return false;
  credits -= kCreditsPerPlay;
  creditPanel.ShowCredits(credits);
  return true;
}

const DSFILE_DATA* CMod_ResourceInst::GetRankValue() const {
  const int32_t rank = playResult.rank;
  if (rank < 0 || rank >= static_cast<int32_t>(rankQrPictures.size())) return nullptr;
  return rankQrPictures[static_cast<size_t>(rank)].get();
}

const DSFILE_DATA* CMod_ResourceInst::GetListValue(int n) const {
  if (n < 0 || n >= static_cast<int>(campaignPictures.size())) return nullptr;
  return campaignPictures[static_cast<size_t>(n)].get();
}

const DSTextureHandle& CMod_ResourceInst::CampaignTexture(int n) const {
  if (n < 0 || n >= static_cast<int>(campaignTextures.size())) return kNoTexture;
  return campaignTextures[static_cast<size_t>(n)];
}

const DSTextureHandle& CMod_ResourceInst::SharedTexture(int n) const {
  if (n < 0 || n >= static_cast<int>(sharedTextures.size())) return kNoTexture;
  return sharedTextures[static_cast<size_t>(n)];
}

void CMod_ResourceInst::TakeCoinsAsCredits() {
  if (UpdateCredits() == 0) return;
  coinsUnsaved_ = true;
  PlaySeNoDemo(SE_COIN, 0, 0);
  creditPanel.ShowCredits(credits);
  creditPanel.FollowCredits(credits);
}

// A counted coin reaches the disk at the next frame, so that a power cut loses none; while
// coins keep coming the store is written at most once a second.
void CMod_ResourceInst::SaveCountedCoins() {
  if (!coinsUnsaved_) return;
  const uint32_t now = plat::TimeGetTime();
  if (coinsSavedOnce_ && now - coinsSavedAt_ < kCoinSaveGapMs) return;
  coinsUnsaved_ = false;
  coinsSavedOnce_ = true;
  coinsSavedAt_ = now;
  SaveSettings();
}

void CMod_ResourceInst::CountOperatingSeconds() {
  Tick();
  secondsAccumulator += lastDelta;
  // At most one second a frame.
  if (secondsAccumulator > 1000) {
    record.operatingSeconds += 1;
    secondsAccumulator -= 1000;
  }
}

void CMod_ResourceInst::HandleSwitchPanel(bool& touchSwitchTapped) {
  if (!(optionWord & OPT_SWITCH_PANEL) || !g_Pointer) return;
  int32_t x = g_Pointer->x, y = g_Pointer->y;
  if (g_CabinetServices) MapTouchPoint(g_CabinetServices->calibration, x, y);
  const uint32_t key = switchPanel.Input(g_Pointer->down, static_cast<float>(x), static_cast<float>(y));
  if (key == 0) return;
  // A tap is a whole press and release of the switch within the frame.
  auto tap = [this](uint32_t bit) {
    switchPressed |= bit;
    switchReleased |= bit;
    switchLevel &= ~bit;
  };
  switch (key) {
    case KEY_TEST: tap(SW_TEST); break;
    case KEY_SERVICE: tap(SW_SERVICE); break;
    case KEY_TOUCH_SWITCH:
      tap(SW_TOUCH);
      touchSwitchTapped = true;
      break;
    case KEY_COIN: RegisterCoin(); break;
    default: break;
  }
  // The screen below does not see the tap.
  g_Pointer->down = 0;
  g_Pointer->pressed = 0;
}

bool CMod_ResourceInst::HandleModuleMenu() {
  if (!(optionWord & OPT_MODULE_MENU) || !g_Pointer) return false;
  int32_t x = g_Pointer->x, y = g_Pointer->y;
  if (g_CabinetServices) MapTouchPoint(g_CabinetServices->calibration, x, y);
  const uint32_t key = moduleMenu.Input(g_Pointer->down, static_cast<float>(x), static_cast<float>(y));
  if (key == 0) return false;
  if (key == KEY_SERVICE) PrevModule(this);
  if (key == KEY_TEST) NextModule(this);
  switchLevel = switchPressed = switchReleased = 0;
  levelThisFrame = pressedThisFrame = 0;
  touchHoldTimer.duration = 0;
  return true;
}

void CMod_ResourceInst::TakeSwitchFrame() {
  levelThisFrame = switchLevel;
  pressedThisFrame = switchPressed;
  releasedThisFrame = switchReleased;
  switchPressed = 0;
  switchReleased = 0;
}

void CMod_ResourceInst::StepTouchHold() {
  if (levelThisFrame != SW_TOUCH) {
    touchHoldTimer.duration = 0;
    return;
  }
  if (!touchHoldTimer.IsRunning()) {
    touchHoldTimer.Start(kTouchHoldMs);
  } else if (releasedThisFrame & SW_TOUCH) {
    touchHoldTimer.duration = 0;
  } else {
    touchHoldTimer.GetElapsed();
    if (!touchHoldTimer.IsRunning()) ChangeModule(this, MOD_ADJUST_MODE);
  }
}

void CMod_ResourceInst::ActOnSwitches(bool touchSwitchTapped) {
  const CControlModule* control = owner ? owner->control.get() : nullptr;
  if (!control) return;
  const int32_t id = control->HasPending() ? control->nextId : control->currentId;
  if (id == MOD_TEST_MODE || id == MOD_ADJUST_MODE) return;
  if (pressedThisFrame & SW_TEST) {
    SetCoinBlock(true, true);
    ChangeModule(this, MOD_TEST_MODE);
  } else if ((pressedThisFrame & SW_SERVICE) && !coinsBlocked && credits == 0) {
    SetCoinBlock(true, true);
    credits = kCreditsPerPlay;
    creditPanel.ShowCredits(credits);
  }
  StepTouchHold();
  if (touchSwitchTapped) ChangeModule(this, MOD_ADJUST_MODE);
}

int CMod_ResourceInst::Update() {
  if (g_CabinetServices) g_CabinetServices->Update();
  SaveCountedCoins();
  TakeCoinsAsCredits();
  CountOperatingSeconds();
  UpdateScentSolenoid();
  UpdateEffectPool(lastDelta);
  creditPanel.Update(lastDelta);
  touchTouched = g_Pointer && g_Pointer->down ? 1 : 0;
  countdown.Update();

  bool touchSwitchTapped = false;
  HandleSwitchPanel(touchSwitchTapped);
  if (HandleModuleMenu()) return 1;
  TakeSwitchFrame();
  ActOnSwitches(touchSwitchTapped);
  return 0;
}

void CMod_ResourceInst::Draw(CD3D*) {
  DSRenderState state;
  if (!Begin2D(state)) return;
  fade.Draw();
  creditPanel.Draw();
  if (optionWord & OPT_MODULE_MENU) moduleMenu.Draw();
  if (optionWord & OPT_SWITCH_PANEL) switchPanel.Draw();
}

void CMod_ResourceInst::Release() {
  if (!SaveCabinetStore()) Fail(ERR_SETTINGS_WRITE);
  ReleaseResidentEffectTextures();
  ReleaseResidentCurtainParts();
  ReleaseCabinetServices();
  font.reset();
  if (deviceAcquired_) ReleaseDeviceInst();
  deviceAcquired_ = false;
}
