#pragma once
// DSModelInst: what a griddle hole or the large griddle holds: the current model and, while its
// mesh is being changed, the previous one, drawn together in a timed cross-fade, and a timed
// colour change of the current model.
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/geometry/colour.h"
#include "engine/geometry/rect.h"
#include "engine/geometry/tween_timer.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model.h"
#include "platform/mesh/math.h"

struct DSRenderState;

class DSModelInst {
 public:
  DSModelInst();
  DSModelInst(const DSModelInst&) = delete;
  DSModelInst& operator=(const DSModelInst&) = delete;
  ~DSModelInst();

  void Setup(const DSModelParam& row);
  void SetPosition(const float position[3]);
  // ms 0: at once; otherwise a change from the colour to argb over ms.
  void SetColour(uint32_t argb, uint32_t ms);
  // ms 0: the current model takes the mesh; otherwise a new current model with it fades in
  // over ms while the old one fades out.
  void ChangeMesh(const DSMeshHandle& mesh, uint32_t ms);
  void StopModelFade();
  // screen: the pixels the models cover; the current model of a cross-fade clears the depth
  // inside it, through the render state's device, so that it is drawn over the previous one.
  void Draw(const DSRect& screen, DSRenderState& rs);

  DSModelHandle current;
  DSModelHandle previous;
  STTweenTimer modelFade;
  uint32_t colour = kWhite;
  uint32_t targetColour = kWhite;
  uint8_t colourDirty = 0;
  STTweenTimer colourFade;
  plat::Quaternion rotation = plat::QuaternionIdentity();
  plat::Quaternion appliedRotation = plat::QuaternionIdentity();
  plat::Quaternion previousRotation = plat::QuaternionIdentity();
};
