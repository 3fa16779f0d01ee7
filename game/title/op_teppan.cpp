/*
 * Drives the demonstration griddle: the title picks a scene, and each update runs its script, or
 * in auto-play a random spawner and short tool and pause scripts, before the base griddle updates.
 * Script ops come back through RunDemoOp, which sets ball states or moves the tool. The tool
 * glides between points on a ball's screen rectangle, and while it is active the base update sees
 * a pressed button there. Finished balls are passed to the owner as served, with a running count.
 */
#include "game/title/op_teppan.h"

#include <cmath>

#include "engine/geometry/scalar.h"
#include "game/effect/effect_pool.h"
#include "platform/os/random.h"

namespace {
// Spawner steps to wait after a ball is started, or after a busy hole, before the divide.
constexpr uint32_t kSpawnCountdownCooking = 54;
constexpr uint32_t kSpawnCountdownBusy = 18;

bool IsHole(int32_t hole) { return hole >= 0 && hole < kHoleCount; }
}  // namespace

void COPTEPPAN::Notify(uint32_t hole) {
  // Each finished ball is served to the owner at its hole's position and size. The base class is
  // told of every hole, even when no ball is served.
  if (owner && hole < kHoleCount) {
    float position[3];
    float size = 0;
    GetHoleInfo(hole, position, &size);
    owner->ServeBall(position, size);
    served += 1;
    owner->ShowServed(served);
  }
  CTEPPAN::Notify(hole);
}

void COPTEPPAN::EmptyTray() {
  if (owner) {
    owner->SetTrayBalls(0);
    owner->ShowServed(0);
  }
  served = 0;
}

// Auto-play is switched off first and only the auto scene turns it back on. Script scenes keep the
// layout and tool as they stand.
void COPTEPPAN::SelectScene(int32_t scene) {
  autoPlay = 0;
  switch (scene) {
    case DEMO_SCENE_EMPTY:
      if (owner) owner->SetTrayBalls(6);
      // Six balls in the tray over an empty-looking griddle of hidden idle balls.
      ApplyLayout(g_DemoLayoutEmpty, true);
      ClearScript();
      toolActive = 0;
      ResetEffects();
      break;
    case DEMO_SCENE_PAGE:
      EmptyTray();
      ApplyLayout(g_DemoLayoutPage, true);
      ClearScript();
      toolActive = 0;
      break;
    case DEMO_SCENE_TAP: SetScript(g_DemoScriptTap); break;
    case DEMO_SCENE_TOOL: SetScript(g_DemoScriptTool); break;
    case DEMO_SCENE_BURN:
    // Both burn scenes run the same script.
    case DEMO_SCENE_BURN_AGAIN: SetScript(g_DemoScriptBurn); break;
    case DEMO_SCENE_PAUSE: SetScript(g_DemoScriptPause); break;
    case DEMO_SCENE_CLEAR: SetScript(g_DemoScriptClear); break;
    case DEMO_SCENE_BLINK: SetScript(g_DemoScriptBlink); break;
    case DEMO_SCENE_STOP: ClearScript(); break;
    case DEMO_SCENE_AUTO:
      EmptyTray();
      ApplyLayout(nullptr, false);
      ClearScript();
      toolActive = 0;
      ResetSpawner();
      autoPlay = 1;
      ResetEffects();
      break;
    default:
      break;
  }
}

void COPTEPPAN::SetScript(const STDemoStep* steps) { script.Set(steps); }

void COPTEPPAN::SetHole(CTeppanBall& ball, int32_t kind) {
  switch (kind) {
    case DEMO_HOLE_HIDDEN:
      // A hidden ball is put back to stage 0 only when it has cooked; then it is emptied and made
      // idle.
      if (ball.stage != 0) ball.SetCookStage(0, 0, false);
      ball.SetState(BALL_EMPTY);
      ball.SetState(BALL_IDLE);
      break;
    case DEMO_HOLE_SET:
      // Emptying first resets the ball before its stage and turn count are set.
      ball.SetState(BALL_EMPTY);
      ball.SetCookStage(1, 0, false);
      ball.turnCount = 0;
      ball.SetState(BALL_IDLE);
      break;
    case DEMO_HOLE_TURNED:
      ball.SetState(BALL_EMPTY);
      ball.turnCount = 1;
      ball.SetCookStage(2, 0, false);
      ball.SetState(BALL_IDLE);
      break;
    default:
      // Kind 0 and unknown kinds leave the hole empty with no turns.
      ball.turnCount = 0;
      ball.SetState(BALL_EMPTY);
      break;
  }
}

void COPTEPPAN::ApplyLayout(const int32_t* layout, bool hold) {
  ClearScript();
  for (int i = 0; i < kHoleCount; ++i) {
    // Without a layout each hole is randomly set (1) or turned (2).
    const int32_t kind = layout ? layout[i] : plat::Rand() % 2 + 1;
    SetHole(balls[i], kind);
    balls[i].hold = hold ? 1 : 0;
  }
}

void COPTEPPAN::ResetSpawner() {
  // Restarts the spawner's tick timer, its countdown and the number of balls left to mark.
  spawnTimer = STFrameTimer{};
  spawnCountdown = kSpawnCountdownStart;
  markersLeft = kMarkersStart;
}

void COPTEPPAN::SpawnStep() {
  // The countdown counts spawner ticks, not ms.
  if (spawnCountdown > 0) {
    --spawnCountdown;
    return;
  }
  // A random hole is tried; only an idle ball can start cooking.
  CTeppanBall& ball = balls[plat::Rand() % kHoleCount];
  if (ball.state == BALL_IDLE) {
    if (markersLeft > 0) {
      --markersLeft;
      ball.marked = 1;
    }
    ball.SetState(BALL_COOKING);
    spawnCountdown = kSpawnCountdownCooking;
  } else {
    spawnCountdown = kSpawnCountdownBusy;
  }
  // A random divide by 1 to 3: a started ball waits 54, 27 or 18 steps, a busy hole 18, 9 or 6.
  spawnCountdown /= static_cast<uint32_t>(plat::Rand() % 3 + 1);
}

void COPTEPPAN::ChooseAutoScript() {
  const CTeppanBall& ball = balls[plat::Rand() % kHoleCount];
  const int32_t hole = static_cast<int32_t>(ball.hole);
  // A ball cooking for more than 40 to 59 frames gets the tool for 200 to 399 ms; an idle one a
  // pause of 5 to 14 ms; anything else gets no script until a later tick tries again.
  if (ball.state == BALL_COOKING && ball.framesInState > static_cast<uint32_t>(plat::Rand() % 20 + 40)) {
    SetScript(MakeToolScript(hole, plat::Rand() % 200 + 200));
  } else if (ball.state == BALL_IDLE) {
    SetScript(MakePauseScript(plat::Rand() % 10 + 5));
  }
}

void COPTEPPAN::RunScript() {
  if (autoPlay && spawnTimer.Tick()) {
    SpawnStep();
    // After a script ends, Clear leaves step null, so a new auto script is chosen only between
    // scripts.
    if (!script.step) ChooseAutoScript();
  }
  script.Run(*this);
}

void COPTEPPAN::RunDemoOp(const STDemoStep& s) {
  // Ball ops only arrive with a checked hole, so ball is set whenever it is used.
  CTeppanBall* ball = IsHole(s.a) ? &balls[s.a] : nullptr;
  switch (s.op) {
    case DEMO_OP_IDLE: ball->SetState(BALL_IDLE); break;
    case DEMO_OP_TURN_READY:
      ball->ChoosePose(s.b);
      ball->SetState(BALL_TURN_READY);
      break;
    case DEMO_OP_COOK: ball->SetState(BALL_COOKING); break;
    case DEMO_OP_COOK_MARKED:
      ball->marked = 1;
      ball->SetState(BALL_COOKING);
      break;
    case DEMO_OP_BURN: ball->SetState(BALL_BURNT); break;
    case DEMO_OP_CLEAR: ball->SetState(BALL_CLEARING); break;
    case DEMO_OP_POUR: ball->SetState(BALL_NEW); break;
    case DEMO_OP_TOOL_OFF:
      toolActive = 0;
      toolTimer = STTweenTimer{};
      break;
    case DEMO_OP_TOOL_MOVE: MoveTool(s); break;
    case DEMO_OP_SHOW_NUMBERS:
    case DEMO_OP_HIDE_NUMBERS:
      if (owner) owner->SetNumbersShown(s.op == DEMO_OP_SHOW_NUMBERS);
      break;
    default:
      break;
  }
}

void COPTEPPAN::MoveTool(const STDemoStep& s) {
  CTeppanBall& ball = balls[s.a];
  // The screen rectangle is refreshed first, so the target follows where the ball is drawn now.
  ball.UpdateScreenRect(false);
  const DSRect& r = ball.screenRect;
  const float theta = static_cast<float>(s.c & 0xFFFF) * kDegToRad<float>;
  const float k = static_cast<float>(s.b) * 0.01f;
  // A point on the ellipse in the ball's rectangle: for x 100, w 80, b 50 and 0 degrees, x is 100
  // + 40 + 40 × 0.5, which is 160. The sine is subtracted because screen y grows downward, so 90
  // degrees lies above the centre.
  const DSPoint target{r.x + r.w * 0.5f + std::cos(theta) * r.w * 0.5f * k,
                       r.y + r.h * 0.5f - std::sin(theta) * r.h * 0.5f * k};
  if (toolActive) {
    // Later moves glide from where the tool was going.
    toolStart = toolEnd;
    toolEnd = target;
    // The move time comes from the high 16 bits of c.
    toolTimer.Start(static_cast<uint32_t>(s.c) >> 16);
  } else {
    // The first move of a script places the tool at once.
    toolStart = toolEnd = target;
    toolTimer = STTweenTimer{};
    toolActive = 1;
  }
}

// Blends linearly from the start to the end point; once the timer stops, the end point is held.
DSPoint COPTEPPAN::ToolPoint() {
  if (!toolTimer.IsRunning()) return toolEnd;
  const float p = toolTimer.GetProgress();
  if (!toolTimer.IsRunning()) return toolEnd;
  return DSPoint{toolStart.x + (toolEnd.x - toolStart.x) * p, toolStart.y + (toolEnd.y - toolStart.y) * p};
}

void COPTEPPAN::Update(float dtMs) {
  RunScript();
  // While the tool is active the base update sees a pressed button at the tool's point; otherwise
  // no button at all.
  if (toolActive) {
    active = 1;
    const DSPoint p = ToolPoint();
    CTEPPAN::Update(dtMs, kTouchButton, false, p.x, p.y);
  } else {
    active = 0;
    CTEPPAN::Update(dtMs, 0, false, 0.0f, 0.0f);
  }
}
