/*
 * Init must run before Update or Draw. It loads the plate, the ball's looks and the arrow texture,
 * sets both models at the origin, copies the first eight loaded meshes into the ball (empty
 * handles where fewer loaded) and keeps the ninth as the open ball. It then resets the ball with
 * this scene as owner. Update turns elapsed milliseconds into whole ball steps, then passes the
 * touch on, or a point with no buttons when touch is off.
 */
#include "game/bonus/large_teppan_scene.h"

#include "engine/module/frame_timer.h"
#include "engine/module/module.h"
#include "engine/render/render_state.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/d3d_types.h"

namespace {

constexpr float kPlateScale = 6.1f;
// Sent with no buttons held, so Drag does nothing with it.
constexpr int32_t kNoTouch = -100;

const DSMeshListRow kMeshList[] = {
    {".\\data\\Mesh\\kurumaru_large_0.x", 0, 6.1f},    {".\\data\\Mesh\\kurumaru_large_A.x", 0, 6.954f},
    {".\\data\\Mesh\\kurumaru_large_B.x", 0, 6.466f},  {".\\data\\Mesh\\kurumaru_large_C_01.x", 0, 6.1f},
    {".\\data\\Mesh\\earth_open.x", 0, 6.1f},          {".\\data\\Mesh\\moon_open.x", 0, 6.1f},
    {".\\data\\Mesh\\soccerball_open.x", 0, 6.1f},     {".\\data\\Mesh\\oyaji_B.x", 0, 6.1f},
    {".\\data\\Mesh\\kurumaru_large_open.x", 0, 6.1f}, {nullptr, 0, 0.0f},
};
constexpr size_t kOpenBall = 8;

const DSTextureListRow kArrowTextures[] = {{".\\data\\img\\arrow_rotB.png", 0}, {nullptr, 0}};

const DSModelParam kAtOrigin = {0, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, nullptr};

}  // namespace

void CLargeTeppanScene::Init(CModule* newListener) {
  listener = newListener;
  accumulator = 0.0f;
  LoadMeshFile(".\\data\\Mesh\\ironplate_large.x", plateMesh);
  if (plateMesh) plateMesh->scale = plat::MatrixScaling(kPlateScale, kPlateScale, kPlateScale);
  LoadMeshList(kMeshList, meshes);
  LoadTextureList(arrowTextures, kArrowTextures);
  plate.Setup(kAtOrigin);
  plate.SetMesh(plateMesh);
  ball.model.Setup(kAtOrigin);
  for (size_t i = 0; i < ball.meshes.size(); ++i) ball.meshes[i] = i < meshes.size() ? meshes[i] : DSMeshHandle();
  openBallMesh = kOpenBall < meshes.size() ? meshes[kOpenBall] : DSMeshHandle();
  ball.Reset(this);
}

void CLargeTeppanScene::Update(uint32_t dt, int32_t buttons, int32_t x, int32_t y) {
  accumulator += static_cast<float>(dt);
  // Steps only while more than one step's time waits (a remainder of exactly 16 waits).
  while (accumulator > kStepMsF) {
    // 40 ms into an empty accumulator gives two steps and leaves 8.
    accumulator -= kStepMsF;
    ball.Step();
  }
  if (touchOn) {
    ball.HandleTouch(buttons, x, y);
  } else {
    ball.HandleTouch(0, kNoTouch, kNoTouch);
  }
}

void CLargeTeppanScene::Draw(DSRenderState& rs) {
  rs.Set3D();
  // The ball's looks cross-fade through the material alpha.
  rs.SetTextureOps(plat::D3DTOP_MODULATE);
  plate.Draw();
  ball.model.Draw(ball.ballRect, rs);
}

void CLargeTeppanScene::PlaceModel(const float position[3], const float rotation[3], uint32_t colour) {
  for (int i = 0; i < 3; ++i) {
    plate.position[i] = position[i];
    plate.rotation[i] = rotation[i];
  }
  // Marks every part of the plate's transform for rebuilding after position and rotation change.
  plate.dirty = MODEL_DIRTY_ALL;
  plate.SetColour(colour);
}

DSMeshHandle CLargeTeppanScene::GetRevealMesh() const {
  const int32_t look = ball.appearance;
  // The figure and the cooked looks give the open ball instead.
  if (look == LOOK_GLOBE || look == LOOK_MOON || look == LOOK_FOOTBALL) return ball.meshes[static_cast<size_t>(look)];
  return openBallMesh;
}
