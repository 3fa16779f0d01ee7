#include "engine/model/model_inst.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/colour.h"
#include "engine/render/render_state.h"
#include "platform/gfx/depth_clear.h"

namespace {

void ClearDepthInside(const DSRect& r, plat::GlDevice* device) {
  const auto x1 = static_cast<int32_t>(std::trunc(r.x)) + 2, y1 = static_cast<int32_t>(std::trunc(r.y)) + 2;
  const auto x2 = static_cast<int32_t>(std::trunc(r.x + r.w)) - 4, y2 = static_cast<int32_t>(std::trunc(r.y + r.h)) - 4;
  // An empty or inverted rectangle clears nothing.
  if (x2 <= x1 || y2 <= y1 || !device) return;
  plat::ClearDepthRect(*device, x1, y1, x2, y2, 1.0f);
}

}  // namespace

DSModelInst::DSModelInst() : current(new CDS_Model()) {}

DSModelInst::~DSModelInst() {
  previous.Reset();
  current.Reset();
}

void DSModelInst::Setup(const DSModelParam& row) {
  modelFade = STTweenTimer();
  previous.Reset();
  if (!current) current = DSModelHandle(new CDS_Model());
  current->Setup(row);
}

void DSModelInst::SetPosition(const float position[3]) {
  for (CDS_Model* m : {current.Get(), previous.Get()}) {
    if (!m) continue;
    for (int i = 0; i < 3; ++i) m->position[i] = position[i];
    m->dirty |= MODEL_DIRTY_POSITION;
  }
}

void DSModelInst::SetColour(uint32_t argb, uint32_t ms) {
  if (ms == 0) {
    if (colour == argb) return;
    colour = argb;
    colourFade = STTweenTimer();
    colourDirty = 1;
    return;
  }
  if (argb == colour) {
    if (colourFade.IsRunning()) colourDirty = 1;
    colourFade = STTweenTimer();
    return;
  }
  targetColour = argb;
  colourFade.Start(ms);
}

void DSModelInst::ChangeMesh(const DSMeshHandle& mesh, uint32_t ms) {
  if (ms == 0) {
    previous.Reset();
    modelFade = STTweenTimer();
    if (current) current->SetMesh(mesh);
    return;
  }
  previousRotation = appliedRotation;
  previous = current;
  current = DSModelHandle(new CDS_Model());
  if (previous) {
    CDS_Model& to = *current;
    const CDS_Model& from = *previous;
    to.visible = from.visible;
    to.id = from.id;
    to.world = from.world;
    to.dirty = from.dirty;
    for (int i = 0; i < 3; ++i) {
      to.rotation[i] = from.rotation[i];
      to.position[i] = from.position[i];
      to.scale[i] = from.scale[i];
    }
  }
  modelFade.Start(ms);
  current->SetMesh(mesh);
}

void DSModelInst::StopModelFade() {
  if (!modelFade.IsRunning()) return;
  colourDirty = 1;
  modelFade = STTweenTimer();
}

void DSModelInst::Draw(const DSRect& screen, DSRenderState& rs) {
  uint32_t c = colour;
  if (colourFade.IsRunning()) {
    colourDirty = 1;
    const float t = colourFade.GetProgress();
    if (t == 1.0f) {
      colour = targetColour;
      c = colour;
    } else {
      c = LerpColor(t, colour, targetColour);
    }
  }
  if (modelFade.IsRunning()) {
    const float t = modelFade.GetProgress();
    colourDirty = 0;
    if (previous) {
      previous->SetColour(ScaleAlpha(c, 1.0f - 0.6f * t));
      previous->Draw();
    }
    if (current) {
      ClearDepthInside(screen, rs.device);
      current->SetColour(ScaleAlpha(c, 0.15f + 0.85f * t));
      current->Draw();
    }
    return;
  }
  if (!current) return;
  if (colourDirty) {
    current->SetColour(c);
    colourDirty = 0;
  }
  current->Draw();
}
