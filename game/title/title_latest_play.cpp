#include "game/title/title_latest_play.h"

#include <string_view>

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_pack.h"
#include "game/curtain/noren_parts.h"
#include "game/curtain/render_curtain.h"
#include "system/record/kuru_all_log.h"
#include "system/record/sys_info.h"
#include "system/resident/resident_inst.h"

namespace {

// The sample shown while the play log is empty.
const STPlayLogEntry kSampleEntry = {20, 26, 8, 0xFFFF, 1, 0, {u'ぽ', u'て', u'ろ', 0}};

}  // namespace

void CTitleLatestPlay::Init() {
  logIndex = 0;
  logCount = 0;
  noren.Init();
  ShowLatestPlay(true);
}

void CTitleLatestPlay::Restart() {
  logIndex = 0;
  ShowLatestPlay(true);
}

void CTitleLatestPlay::Hold() { SetMode(PANEL_WAITING, kPanelMs); }

void CTitleLatestPlay::DropAfter(uint32_t ms) {
  if (panelMode == PANEL_WAITING) SetMode(PANEL_DROP, ms);
}

void CTitleLatestPlay::StartCycle() { SetMode(PANEL_SHOWN, kPanelMs); }

void CTitleLatestPlay::PutInPlace() {
  MoveCurtain(1, 0, -kNorenOpenDrop, false);
  SetMode(PANEL_RESTING, kPanelMs);
}

bool CTitleLatestPlay::Touch(float x, float y) {
  if (panelMode != PANEL_SHOWN) return false;
  DSRect4 r{};
  const bool still = noren.GetTouchRect(r);
  const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  if (!inside) return false;
  // A touch on the curtain while it moves does nothing.
  if (!still) return true;
  PlaySe(SE_CURTAIN_TOUCH);
  noren.SetOpen(!noren.open, 400);
  if (noren.open) SetMode(PANEL_SHOWN, kPanelMs);
  return true;
}

void CTitleLatestPlay::MoveCurtain(float ms, float dx, float dy, bool reversed) {
  noren.targetX = 0;
  noren.targetY = kNorenRestY;
  noren.targetColour = kWhite;
  noren.StartMotion(0, kWhite, ms, dx, dy, reversed);
}

void CTitleLatestPlay::ShowLatestPlay(bool placeAbove) {
  STPlayLogEntry entry = kSampleEntry;
  if (PLX_SYSInfo* info = ResidentSysInfo()) {
    logCount = GetPlayLogCount(info);
    if (logCount != 0 && !GetPlayLogEntry(logIndex, info, entry)) logCount = 0;
  }
  if (logCount == 0 || !ResourceInst()) {
    logCount = 1;
    entry = kSampleEntry;
  }
  if (ResourceInst()) {
    std::u16string_view name(entry.name, kPlayerNameUnits);
    name = name.substr(0, name.find(u'\0'));
    RenderCurtain(g_NorenParts, noren.noren.target, name, static_cast<int32_t>(entry.rank), entry.designA, entry.designB);
    noren.noren.UpdateUV();
  }
  noren.scoreDisplay.SetNumber(static_cast<int32_t>(entry.score), 0);
  // The grade is stored in 16 bits and read signed: the sample's -1 shows the placeholder.
  if (static_cast<int16_t>(entry.bonusGrade) > 0) {
    noren.bonusDisplay.SetNumber(static_cast<int32_t>(entry.bonusScore), 0);
  } else {
    noren.bonusDisplay.ShowPlaceholder();
  }
  if (placeAbove) {
    noren.Idle();
    noren.open = 0;
    noren.targetX = 0;
    noren.targetY = kNorenRestY;
    noren.ApplyPosition(0, kNorenRestY - kNorenOpenDrop, kWhite);
    cycleDone = 0;
    SetMode(PANEL_WAITING, 200);
  } else {
    MoveCurtain(800, -kScreenW, 0, false);
    SetMode(PANEL_SHOWN, kPanelMs);
  }
}

void CTitleLatestPlay::UpdateLatestPlay(float dt) {
  noren.Update(dt);
  noren.scoreBoard.Update(dt);
  noren.noren.Step(dt);
  if (!panelTimer.Step(dt)) return;
  const bool moving = noren.IsActive();
  switch (panelMode) {
    case PANEL_DROP:
      MoveCurtain(1000, 0, -kNorenOpenDrop, false);
      SetMode(PANEL_RESTING, kPanelMs);
      break;
    case PANEL_RESTING:
    case PANEL_WAITING:
      panelTimer.wait = kPanelMs;
      break;
    case PANEL_SHOWN:
      if (moving) break;
      if (noren.open) {
        // Closed again; the timer fires on each step until the next entry is due.
        noren.open = 0;
        MoveCurtain(500, 0, kNorenOpenDrop, false);
      } else if (logCount <= 1) {
        cycleDone = 1;
        panelTimer.wait = kPanelMs;
      } else {
        MoveCurtain(800, kScreenW, 0, true);
        panelMode = PANEL_SLIDING;
      }
      break;
    case PANEL_SLIDING:
      if (moving) break;
      if (logCount > 0) logIndex = (logIndex + 1) % logCount;
      cycleDone = logIndex == 0 ? 1 : 0;
      ShowLatestPlay(false);
      break;
    default:
      break;
  }
}
