#pragma once
// CTitleLatestPlay: the title's latest-play panel. The curtain of one play-log entry drops in,
// may be opened by a touch, and slides on to the next entry; once every entry has been shown
// the cycle is done (the demonstration waits for that).
#include <cstdint>

#include "engine/module/frame_timer.h"
#include "engine/render/render_state.h"
#include "game/curtain/noren_anime.h"

// The panel's modes: what it does when its timer fires.
enum PanelMode : uint32_t {
  PANEL_DROP = 0,     // the curtain drops into place from above the screen
  PANEL_RESTING = 1,  // in place, not yet cycling: it stays there
  PANEL_WAITING = 2,  // waiting for the attract (placed above, out of sight): it stays there
  PANEL_SHOWN = 3,    // shown: may be opened, then goes on to the next entry
  PANEL_SLIDING = 4,  // sliding out to the right; the next entry slides in from the left
};
// How long the latest-play panel rests on one entry.
inline constexpr uint32_t kPanelMs = 12000;

class CTitleLatestPlay {
 public:
  // The first entry, placed above the screen.
  void Init();
  void UpdateLatestPlay(float dt);
  void Draw(DSRenderState& rs) { noren.Draw(rs); }
  // A touch at (x, y): true when it fell on the shown curtain (which then opens or closes,
  // unless it is moving).
  bool Touch(float x, float y);

  // Back to the first entry, placed above the screen.
  void Restart();
  // Waits above the screen.
  void Hold();
  // When waiting: drops into place ms from now.
  void DropAfter(uint32_t ms);
  // Shown: the cycle through the entries runs.
  void StartCycle();
  // Put at its place at once, where it rests (after a play).
  void PutInPlace();

  bool CycleDone() const { return cycleDone != 0; }
  PanelMode Mode() const { return panelMode; }
  uint32_t LogIndex() const { return logIndex; }
  const CNorenAnime& Curtain() const { return noren; }

 private:
  // The entry at the log index: placed above the screen, or sliding in from the left.
  void ShowLatestPlay(bool placeAbove);
  // The curtain moves to its place from an offset (reversed: from its place out to it).
  void MoveCurtain(float ms, float dx, float dy, bool reversed);
  void SetMode(PanelMode mode, uint32_t ms) {
    panelMode = mode;
    panelTimer.wait = ms;
  }

  CNorenAnime noren;
  PanelMode panelMode = PANEL_WAITING;
  STFrameSync panelTimer;
  uint32_t logIndex = 0;
  uint32_t logCount = 0;
  uint8_t cycleDone = 0;
};
