#pragma once
// CMod_ResourceInst: the module that lives for the whole run beside the changing screens. It
// loads what several screens share behind the loading screen, starts the cabinet services,
// owns the record with the live cabinet state, turns coins into credits and the cabinet
// switches into operator actions, and draws the screen fade and the credit panel on top.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/file/file_data.h"
#include "engine/file/pak_file.h"
#include "engine/geometry/tween_timer.h"
#include "engine/module/frame_timer.h"
#include "engine/module/module.h"
#include "engine/sound/sound_pack.h"
#include "engine/sprite/fade_sprite.h"
#include "engine/text/font.h"
#include "engine/texture/texture.h"
#include "engine/ui/button_panel.h"
#include "system/record/play_result.h"
#include "system/record/sys_info.h"
#include "system/resident/credit_panel.h"
#include "system/resident/resident_pending.h"

inline constexpr int kRankQrPictures = 9;
inline constexpr uint32_t kModuleCountdownMs = 30000;
inline constexpr uint32_t kTouchHoldMs = 3000;
inline constexpr int32_t kLoadingFontHeight = 26;

// The resident module's font (the loading screen's and the operator menus'), or null when none
// can be made.
std::unique_ptr<CDS_Font> CreateLoadingFont();

// Option word bits (a copy of the feature mask).
inline constexpr uint32_t OPT_DEBUG = 1u << 0;
inline constexpr uint32_t OPT_MODULE_MENU = 1u << 1;
inline constexpr uint32_t OPT_SWITCH_PANEL = 1u << 2;

class CMod_ResourceInst : public CMyModuleBase, public PLX_SYSInfo, public STFrameTimer {
 public:
  explicit CMod_ResourceInst(CMyApp* owner);
  ~CMod_ResourceInst() override;

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;

  // One play from the credits: false below one play.
  bool SpendCredit();
  // The file data of the pre-made QR picture of the play's rank, or null.
  const DSFILE_DATA* GetRankValue() const;
  // The file data of campaign picture n, or null. Kept as an operation of the resident module
  // although no screen calls it: the screens show the textures decoded at start (below).
  const DSFILE_DATA* GetListValue(int n) const;
  // Campaign picture n as the texture loaded at start (empty when outside): screens show this
  // one rather than decoding the file data again.
  const DSTextureHandle& CampaignTexture(int n) const;
  const DSTextureHandle& SharedTexture(int n) const;
  bool IsDebugEnabled() const { return (optionWord & OPT_DEBUG) != 0; }

  // The loading screen at step s of 10.
  void DrawLoading(int step);
  // Steps of Init that a screen's test also runs on a resident module it builds itself.
  void LoadSharedTextures();
  void BuildCreditPanel();
  // The application error for a failed start of the services (Init raises it).
  static int32_t ServicesErrorFor(int32_t startCode);

  DSSoundState sound;  // sound table, voice-line scheduler, attract-demo flag, gains
  CreditPanel creditPanel;
  STTweenTimer countdown;
  uint32_t secondsAccumulator = 0;
  uint32_t optionWord = 0;
  DSButtonPanel moduleMenu;
  DSButtonPanel switchPanel;
  uint32_t releasedThisFrame = 0;
  std::unique_ptr<CDS_Font> font;
  CDS_FadeSprite fade;
  CMEMPakFile soundPak;
  PakFileSoundPakEntries soundPakEntries{soundPak};  // the sound state's once soundPak is open
  CMEMPakFile dataPak;
  // The loaders take the files under "data" from dataPak (set once Init has opened it).
  bool servesDataFiles = false;
  std::vector<std::unique_ptr<DSFILE_DATA_ALLOC>> rankQrPictures;
  STPlayResult playResult;
  std::vector<DSTextureHandle> sharedTextures;
  std::vector<std::unique_ptr<DSFILE_DATA_ALLOC>> campaignPictures;
  std::vector<DSTextureHandle> campaignTextures;
  DSTextureHandle titleQrTexture;
  uint8_t titleQrMade = 0;

 private:
  bool LoadSettingsAndRecord();
  bool OpenPacks();
  bool LoadQrPictures();
  bool LoadCampaignPictures();
  void LoadSounds();
  void BuildDebugPanels();
  void TakeCoinsAsCredits();
  void SaveCountedCoins();
  void CountOperatingSeconds();
  void HandleSwitchPanel(bool& touchSwitchTapped);
  bool HandleModuleMenu();
  void TakeSwitchFrame();
  void ActOnSwitches(bool touchSwitchTapped);
  void StepTouchHold();
  bool Fail(int32_t code);
  // Raises the data set-up error for a file that did not load, with a line on stderr.
  bool FailLoading(const char* path, const char* reason);

  bool deviceAcquired_ = false;
  bool coinsUnsaved_ = false;
  bool coinsSavedOnce_ = false;
  uint32_t coinsSavedAt_ = 0;
};

// The bytes load as a texture (which is not kept): the check for pictures taken in from outside.
bool PictureLoadsAsTexture(const uint8_t* bytes, size_t size);

// The application's resident module, or null (none, or not this system's).
CMod_ResourceInst* ResourceInst();
