#pragma once
// COPTEPPAN: the title's demonstration griddle. Nobody plays on it: it is set up from fixed hole
// layouts and driven by the demo scripts, or left to play by itself with a random spawner and
// a tool that turns cooking balls. The balls it serves fly into the title's trays and count up
// the title's served-count display.
#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/geometry/tween_timer.h"
#include "engine/module/frame_timer.h"
#include "game/griddle/teppan.h"
#include "game/title/demo_script.h"

// The owner's side: the trays the served balls fly into, the served count and the numbers.
class DemoGriddleOwner {
 public:
  virtual ~DemoGriddleOwner() = default;
  // Into the receiving tray, from the hole's place.
  virtual void ServeBall(const float position[3], float size) = 0;
  virtual void SetTrayBalls(uint32_t balls) = 0;
  virtual void ShowServed(uint32_t served) = 0;
  virtual void SetNumbersShown(bool shown) = 0;
};

// Scenes of SelectScene.
enum DemoScene : int32_t {
  DEMO_SCENE_EMPTY = 0,
  DEMO_SCENE_PAGE = 1,
  DEMO_SCENE_TAP = 2,
  DEMO_SCENE_TOOL = 3,
  DEMO_SCENE_BURN = 4,
  DEMO_SCENE_BURN_AGAIN = 5,
  DEMO_SCENE_PAUSE = 6,
  DEMO_SCENE_CLEAR = 7,
  DEMO_SCENE_BLINK = 8,
  DEMO_SCENE_STOP = 9,
  DEMO_SCENE_AUTO = 10,
};

inline constexpr uint32_t kSpawnCountdownStart = 13;
inline constexpr int32_t kMarkersStart = 3;

class COPTEPPAN : public CTEPPAN, public DemoScriptTarget {
 public:
  // A served ball flies into the owner's tray and counts on its display.
  void Notify(uint32_t hole) override;

  // Clears the auto-play flag, then sets the scene up.
  void SelectScene(int32_t scene);
  // The owner's touch is never used: touching the title turns no ball.
  void Update(float dtMs);
  void RunScript();
  void SetScript(const STDemoStep* script);
  // A null layout gives each hole a random set or turned ball.
  void ApplyLayout(const int32_t* layout, bool hold);
  void ResetSpawner();
  void SpawnStep();
  void RunDemoOp(const STDemoStep& step) override;
  // Where the tool holds the touch now.
  DSPoint ToolPoint();

  DemoGriddleOwner* owner = nullptr;
  uint32_t served = 0;
  DemoScriptPlayer script;
  STFrameTimer spawnTimer;
  uint8_t autoPlay = 0;
  uint8_t toolActive = 0;
  DSPoint toolStart{0, 0};
  DSPoint toolEnd{0, 0};
  STTweenTimer toolTimer;
  uint32_t spawnCountdown = kSpawnCountdownStart;
  int32_t markersLeft = kMarkersStart;

 private:
  void ClearScript() { script.Clear(); }
  void EmptyTray();
  void SetHole(CTeppanBall& ball, int32_t kind);
  void MoveTool(const STDemoStep& step);
  void ChooseAutoScript();
};
