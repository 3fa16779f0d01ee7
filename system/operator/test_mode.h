#pragma once
// CMod_TestMode: the operator's service screen. The three cabinet switches drive the TEST
// MENU (TEST selects, SERVICE moves down, the touch-panel switch moves up); the tree edits the
// record itself, and this screen acts on the commands it returns: clears and defaults, the
// record pages, the volume check, the scent test, the input test. Its EXIT applies the volumes,
// saves the settings and returns to the title.
#include <cstdint>
#include <memory>

#include "engine/geometry/tween_timer.h"
#include "engine/sprite/sprite.h"
#include "system/operator/operator_screen.h"
#include "system/operator/test_pages.h"

class PLX_SYSInfo;

enum TestModeState : int32_t { TM_ENTER = 0, TM_MENU = 1, TM_LEAVE = 2 };

inline constexpr uint32_t kVolumeCheckMs = 3000;
inline constexpr uint32_t kNioiTestMs = 3000;
inline constexpr int32_t kVolumeCheckClips = 4;

// The clip of a volume-check step: what plays and which sound.
enum class VolumeClip { Voice, Music, Effect, DemoVoice };
struct VolumeCheckSound {
  VolumeClip clip;
  int32_t sound;  // a sound id, or for music a sound-pack entry
};
// Step 0..3; sixInTen: the 6-in-10 roll that picks the first of two voices.
VolumeCheckSound VolumeCheckFor(int32_t step, bool sixInTen);

class CMod_TestMode : public COperatorScreen {
 public:
  CMod_TestMode(CMyApp* owner, int32_t variant);
  ~CMod_TestMode() override;

  bool Init() override;
  void Release() override;
  int Update() override;
  void Draw(CD3D* d3d) override;
  void OnStep() override;

  // Acts on a command of the menu (other ids do nothing).
  void OnCommand(int32_t id);

  CDS_Sprite background;
  int32_t volumeStep = 0;
  STTweenTimer volumeTimer;
  uint8_t scentRunning = 0;
  std::unique_ptr<TextPage> textPage;
  std::unique_ptr<TextPage> qrPage;
  int32_t shownBlock = 0;
  int32_t shownCommand = 0;
  int32_t logPage = 0;

 private:
  void CheckVolume();
  void StopVolumeCheck(bool stepBack);
  void StartScentTest(PLX_SYSInfo& info);
  void StopScentTest();
  void CloseLog();
  void ShowRecordPage(int32_t command);
  void ClosePage(bool back);
  void Resync();
  void Leave();
  void CheckTimers();
};
