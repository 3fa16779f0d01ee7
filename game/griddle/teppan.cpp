/*
 * Runs the plate. Init loads the plate, the ball stage meshes and the sprite pictures, and sets up
 * the twenty balls at their hole positions. Update gathers time into fixed kStepMsF steps, each of
 * which runs every ball's state machine and effects and then recounts the balls; afterwards it
 * passes the touch to the balls and the tool icons. The counts drive both the chatter and the four
 * sizzle volumes. Balls report back through Notify, OnBurnt and PlayCue, whose voices are thinned
 * by random gates. Start begins the loops at zero volume, and UpdateSizzle then sets their levels.
 */
#include "game/griddle/teppan.h"

#include "engine/geometry/scalar.h"
#include "engine/module/frame_timer.h"
#include "engine/module/module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_channel.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/sound/voice_situations.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/d3d_types.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/random.h"

namespace {
constexpr float kPlateScale = 75.0f;
constexpr uint32_t kSpreadSmokeMs = 3000;

// Holes are 2.85 units apart; row 1, column 2 lies at x = -0.01425, z = 1.425.
#define HOLE(row, col) \
  {0, 1, {-5.71425f + 2.85f * (col), 0.0f, 4.275f - 2.85f * (row)}, {0, 0, 0}, {1, 1, 1}, 0, nullptr}
#define HOLE_ROW(row) HOLE(row, 0), HOLE(row, 1), HOLE(row, 2), HOLE(row, 3), HOLE(row, 4)

const DSTextureListRow kTextureList[] = {
    {".\\data\\img\\arrow_rot.png", 0},
    {".\\data\\img\\KIC016_000.png", 0},
    {nullptr, 0},
};

// Row s becomes stage mesh s; a shorter list leaves the later stages with empty handles.
const DSMeshListRow kBallMeshList[] = {
    {".\\data\\MeshN\\dasi_normal.x", 0, 75.0f},
    {".\\data\\MeshN\\kurumaru_normal_0.x", 0, 75.0f},
    {".\\data\\MeshN\\kurumaru_normal_A.x", 0, 82.5f},
    {".\\data\\MeshN\\kurumaru_normal_B.x", 0, 75.0f},
    {nullptr, 0, 0.0f},
};

// The sizzle loops: sound id and channel.
struct SizzleLoop {
  int32_t sound;
  int channel;
};
// The order matches the volumes in UpdateSizzle; the assertion keeps StopRange covering exactly
// these channels.
constexpr SizzleLoop kSizzles[kSizzleChannels] = {{SE_SIZZLE_PLATE, SND_CH_LOOP_FIRST},
                                                  {SE_SIZZLE_BED, SND_CH_LOOP_FIRST + 1},
                                                  {SE_SIZZLE_UNTURNED, SND_CH_LOOP_FIRST + 2},
                                                  {SE_SIZZLE_SMOKE, SND_CH_LOOP_FIRST + 3}};
static_assert(SND_CH_LOOP_FIRST + kSizzleChannels - 1 == SND_CH_LOOP_LAST);

// The cue -> voice situation (cue 6, a burnt ball, is chosen by the burnt count).
constexpr int32_t kCueSituation[] = {VOICE_BALL_TURNS,         VOICE_EARLY_PRESS,        VOICE_LATE_PRESS,
                                     VOICE_WIPED_BALL_TOUCHED, VOICE_EMPTY_HOLE_TOUCHED, VOICE_BALL_POURED};


void SetLight(bool on, DSRenderState& rs) {
  const uint8_t want = on ? 1 : 0;
  if (rs.lighting == want) return;
  rs.lighting = want;
  rs.device->SetRenderState(plat::D3DRS_LIGHTING, want);
}
}  // namespace

const DSModelParam g_HoleLayout[kHoleCount] = {HOLE_ROW(0), HOLE_ROW(1), HOLE_ROW(2), HOLE_ROW(3)};

CTEPPAN::CTEPPAN() { ResetSizzleLevel(); }

CTEPPAN::~CTEPPAN() = default;

void CTEPPAN::ResetSizzleLevel() {
  sizzleLevel = STTweenFloat();
  sizzleLevel.current = 0.0f;
  sizzleLevel.target = 1.0f;
}

void CTEPPAN::Init(CModule* owner) {
  listener = owner;
  accumulator = 0.0f;
  // With heat 1, CookFrames and WaitLimit give 210 and 420 frames. Init ends with the loops
  // stopped until Start is called.
  heat = 1.0f;
  burntCount = 0;
  LoadMeshFile(".\\data\\MeshN\\ironplate_normal_A.x", plateMesh);
  if (plateMesh && plateMesh->root) plateMesh->scale = plat::MatrixScaling(kPlateScale, kPlateScale, kPlateScale);
  ballMeshes.clear();
  LoadMeshList(kBallMeshList, ballMeshes);
  textures.clear();
  LoadTextureList(textures, kTextureList);
  std::vector<DSTextureHandle> smokeFrames, popFrames, hintFrames;
  LoadTextureSeries(smokeFrames, ".\\data\\img\\KEMURI_%02d.png", 4);
  LoadTextureSeries(popFrames, ".\\data\\imgA\\KIC020_%03d.png", 5);
  LoadTextureSeries(hintFrames, ".\\data\\img\\NHitArea_%02d.png", 2);
  const DSModelParam plateRow{0, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, nullptr};
  plate.Setup(plateRow);
  plate.SetMesh(plateMesh);
  for (int i = 0; i < kHoleCount; ++i) {
    CTeppanBall& b = balls[i];
    b.model.Setup(g_HoleLayout[i]);
    for (int k = 0; k < 3; ++k) b.restPosition[k] = g_HoleLayout[i].position[k];
    b.model.SetPosition(b.restPosition);
    for (int s = 0; s < kBallStages; ++s)
      b.stageMeshes[s] = static_cast<size_t>(s) < ballMeshes.size() ? ballMeshes[static_cast<size_t>(s)] : DSMeshHandle();
    b.Init(this, static_cast<uint32_t>(i));
    b.smoke.frames = smokeFrames;
    b.pop.frames = popFrames;
    b.tapHint.frames = hintFrames;
  }
  cup.Init();
  brush.Init();
  pick.Init();
  sizzleStarted = 0;
  StopSizzle();
}

void CTEPPAN::Update(float elapsedMs, uint32_t down, bool pressed, float x, float y) {
  accumulator += elapsedMs;
  while (accumulator > kStepMsF) {
    accumulator -= kStepMsF;
    Step();
  }
  if (active) {
    for (CTeppanBall& b : balls) b.HandleTouch(down, pressed, x, y);
    if (down) pick.AddPoint(DSPoint{x, y}, 15, 10);
  } else {
    // When inactive, waiting and cooking balls get an off-screen point with no button, so they
    // drop their hover. Other balls drop it directly, and turning balls skip CancelDrag.
    for (CTeppanBall& b : balls) {
      if (b.state == BALL_WAIT || b.state == BALL_COOKING) {
        b.HandleTouch(0, false, -100.0f, -100.0f);
      } else if (b.hovered) {
        b.hovered = 0;
        if (b.state != BALL_TURNING) b.CancelDrag();
      }
    }
  }
  cup.Update();
  brush.Update();
  pick.Update();
  UpdateSizzle(false);
}

void CTEPPAN::Step() {
  for (CTeppanBall& b : balls) {
    const uint32_t s = b.state;
    b.UpdateState();
    // A ball whose state changed keeps framesInState at 0 for this step, so the next UpdateState
    // sees frame 0 of the new state.
    if (b.state == s) b.framesInState += 1;
    b.UpdateModelFx();
    b.UpdateTurn();
    b.pop.Step();
    b.burntMark.StepTimers();
    b.smoke.StepTimers();
    b.tapHint.StepTimers();
  }
  CountBalls();
  if (cueFlag && active) Chatter();
}

// With nothing cooking or waiting, or one time in six, the quiet chatter plays directly. Otherwise
// the larger group chooses the line, and a tie chooses cooking.
void CTEPPAN::Chatter() {
  if (!chatterGate.Check()) return;
  if ((cooking == 0 && waiting == 0) || plat::Rand() % 6 == 3) {
    if (DSSoundState* sound = ResidentSound()) sound->voice.Play(VOICE_CHATTER_QUIET, GetGroupVolume(VOL_VOICE));
    return;
  }
  RequestVoice(waiting > cooking ? VOICE_CHATTER_WAITING : VOICE_CHATTER_COOKING);
}

// The ranges follow the ball states' enum order.
void CTEPPAN::CountBalls() {
  smoking = unturned = onPlate = cooking = waiting = 0;
  for (const CTeppanBall& b : balls) {
    const uint32_t s = b.state;
    if ((s >= BALL_NEW && s <= BALL_COOKING) || s == BALL_TURNING) ++onPlate;
    if (s >= BALL_IDLE && s <= BALL_COOKING && b.turnCount == 0) ++unturned;
    if (b.smoke.IsShown()) ++smoking;
    if (s == BALL_COOKING) ++cooking;
    if (s == BALL_WAIT) ++waiting;
  }
}

void CTEPPAN::Notify(uint32_t hole) {
  if (listener) listener->OnGameEvent(0, GAME_EVENT_SERVED, static_cast<int32_t>(hole), 0);
}

// burntCount rises before the cue, so the first burnt ball asks for VOICE_BURNT and a second one
// still on the plate asks for VOICE_BURNT_MORE. A wiped ball lowers the count, never below 0.
void CTEPPAN::OnBurnt(uint32_t hole, bool burnt) {
  if (!burnt) {
    if (burntCount > 0) --burntCount;
    return;
  }
  if (listener) listener->OnGameEvent(0, GAME_EVENT_BURNT, static_cast<int32_t>(hole), 0);
  ++burntCount;
  if (cueFlag) PlayCue(CUE_BURNT);
  SpreadSmoke(hole);
}

// Bits 0 and 1 of r both at 0 keep the smoke put; bit 2 picks column or row, and bit 3 picks the
// sign. Hole 7 (row 1, column 2) with both bits set moves to hole 8; a step off the edge shows
// nothing.
void CTEPPAN::SpreadSmoke(uint32_t hole) {
  const int r = plat::Rand();
  if ((r & 3) == 0) return;  // one time in four the smoke stays put
  const int bits = r >> 2;
  int row = static_cast<int>(hole) / kHoleColumns, column = static_cast<int>(hole) % kHoleColumns;
  const int delta = (bits & 2) ? 1 : -1;
  if (bits & 1) {
    column += delta;
  } else {
    row += delta;
  }
  if (row < 0 || row >= kHoleRows || column < 0 || column >= kHoleColumns) return;
  balls[row * kHoleColumns + column].smoke.Show(true, kSpreadSmokeMs);
}

void CTEPPAN::PlayCue(int32_t cue) {
  if (!active || cue < CUE_TURN || cue > CUE_BURNT) return;
  // Burnt cues have their own gate, adjusted by whether the voice played; the other cues share
  // cueGate.
  if (cue == CUE_BURNT) {
    if (!burntCueGate.Check()) return;
    burntCueGate.Adjust(RequestVoice(burntCount <= 1 ? VOICE_BURNT : VOICE_BURNT_MORE));
    return;
  }
  if (!cueGate.Check()) return;
  RequestVoice(kCueSituation[cue]);
}

void CTEPPAN::Start() {
  if (sizzleStarted) return;
  ResetSizzleLevel();
  sizzleStarted = 1;
  // Zeroing sizzleVolumes lets the first UpdateSizzle write every non-zero level; missing channels
  // are skipped.
  for (float& v : sizzleVolumes) v = 0.0f;
  if (!g_SoundManager) return;
  for (const SizzleLoop& loop : kSizzles) {
    DSSoundChannel* ch = g_SoundManager->GetChannel(loop.channel);
    if (!ch) continue;
    ch->SetSound(GetSound(loop.sound));
    ch->startDelay = 0;
    ch->hold = 0;
    ch->Start(1);
    ch->SetVolume(0.0f);
  }
}

void CTEPPAN::StopSizzle() {
  sizzleStarted = 0;
  ResetSizzleLevel();
  if (g_SoundManager) g_SoundManager->StopRange(SND_CH_LOOP_FIRST, SND_CH_LOOP_LAST);
}

// Each level is m times a share. Plate: 0.2 + 0.8 × onPlate / 20, so 10 balls give 0.6. Bed: 0.6.
// Unturned: (unturned - 2) / 13 between 2 and 15, so 8 give about 0.46. Smoke: 0.5 for one smoking
// hole and 1 for two or more. Only changed levels are sent unless forced.
void CTEPPAN::UpdateSizzle(bool force) {
  if (force) CountBalls();
  if (!sizzleStarted) return;
  const float m = sizzleLevel.GetValue();
  const float plateShare = onPlate <= 0 ? 0.2f : (onPlate >= 20 ? 1.0f : 0.2f + (1.0f - 0.2f) * onPlate / 20.0f);
  const float unturnedShare = unturned <= 2 ? 0.0f : (unturned >= 15 ? 1.0f : (unturned - 2) / 13.0f);
  const float smokeShare = smoking <= 0 ? 0.0f : (smoking >= 2 ? 1.0f : 0.5f);
  const float volumes[kSizzleChannels] = {m * plateShare, m * 0.6f, m * Clamp01(unturnedShare), m * smokeShare};
  for (int i = 0; i < kSizzleChannels; ++i) {
    if (volumes[i] == sizzleVolumes[i] && !force) continue;
    sizzleVolumes[i] = volumes[i];
    if (!g_SoundManager) continue;
    if (DSSoundChannel* ch = g_SoundManager->GetChannel(kSizzles[i].channel)) ch->SetVolume(volumes[i]);
  }
}

// The size uses hole 0's scale; an out-of-range hole gets the origin.
void CTEPPAN::GetHoleInfo(uint32_t hole, float position[3], float* size) const {
  *size = kHoleSize * g_HoleLayout[0].scale[0];
  for (int i = 0; i < 3; ++i) position[i] = hole < kHoleCount ? g_HoleLayout[hole].position[i] : 0.0f;
}

void CTEPPAN::DrawModels(DSRenderState& rs) {
  SetLight(true, rs);
  plate.Draw();
  // The balls' cross-fades need the material's alpha as well as the texture's.
  rs.SetTextureOps(plat::D3DTOP_MODULATE);
  for (CTeppanBall& b : balls) {
    // Squashing balls hang both their models from squashMatrix, so the cross-fade squashes too.
    if (b.squash) {
      for (CDS_Model* m : {b.model.current.Get(), b.model.previous.Get()})
        if (m) m->parent = &b.squashMatrix;
    }
    b.model.Draw(b.screenRect, rs);
  }
}

namespace {
void DrawIfShown(const CDS_Sprite& s) {
  if (s.texture && s.visible) s.Draw();
}
}  // namespace

void CTEPPAN::DrawSprites() {
  for (CTeppanBall& b : balls) b.UpdateScreenRect(redraw != 0);
  // Arrows are drawn under everything, and pops over everything.
  for (const CTeppanBall& b : balls) DrawIfShown(b.arrow);
  for (const CTeppanBall& b : balls) {
    DrawIfShown(b.burntMark);
    DrawIfShown(b.tapHint);
    DrawIfShown(b.smoke);
  }
  for (const CTeppanBall& b : balls) DrawIfShown(b.pop);
}

void CTEPPAN::DrawTools() {
  DrawIfShown(brush);
  DrawIfShown(cup);
  // redraw is cleared here, after DrawSprites has used it, so a forced reprojection lasts one
  // frame.
  redraw = 0;
}
