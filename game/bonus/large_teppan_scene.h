#pragma once
// CLargeTeppanScene: the large iron plate with the big ball on it, shown by the bonus game and
// by the result screen's announcement of it. It owns the meshes and steps the ball in fixed
// 16 ms steps with its own accumulator, so the spin does not depend on the frame rate.
#include <vector>

#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model.h"
#include "engine/texture/texture.h"
#include "game/bonus/large_teppan.h"

class CModule;
struct DSRenderState;

class CLargeTeppanScene {
 public:
  void Init(CModule* newListener);
  // dt ms; the touch snapshot goes to the ball only while touchOn is set.
  void Update(uint32_t dt, int32_t buttons, int32_t x, int32_t y);
  // The plate, then the ball; lighting on.
  void Draw(DSRenderState& rs);
  void PlaceModel(const float position[3], const float rotation[3], uint32_t colour);
  // The globe, moon or football when the ball shows one; otherwise the open ball.
  DSMeshHandle GetRevealMesh() const;

  DSMeshHandle plateMesh;
  std::vector<DSTextureHandle> arrowTextures;
  std::vector<DSMeshHandle> meshes;
  CLargeTeppan ball;
  CDS_Model plate;
  DSMeshHandle openBallMesh;
  bool touchOn = false;
  bool arrowForced = true;
  float accumulator = 0.0f;
  CModule* listener = nullptr;
};
