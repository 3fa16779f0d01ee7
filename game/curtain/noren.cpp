#include "game/curtain/noren.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/colour.h"
#include "engine/render/render_state.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/gl_device.h"

float g_NorenSwayPhaseA = 0.0f;
float g_NorenSwayPhaseB = 0.0f;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kFovY = 0.698132f, kAspect = 1.33333f, kNearZ = 0.1f, kFarZ = 100000.0f;
constexpr float kRowPhase = 0.2617994f;
constexpr float kColumnPhase = 0.6731984f;
constexpr double kPhaseASpeed = 0.02, kPhaseBSpeed = 0.05;
constexpr float kSwing = 0.03f;

// One advance, then back into [0, 2 pi). Each f32 phase is followed by a double: rounding every
// sum to f32 leans the same way step after step and puts the cloth a visible way off its curve
// within a day. A phase set from outside is taken up as it stands.
struct SwayPhase {
  float& value;
  double exact;
  void Advance(double speed) {
    if (static_cast<float>(exact) != value) exact = value;
    exact = std::fmod(exact + speed, kTwoPi);
    if (exact < 0) exact += kTwoPi;
    const auto rounded = static_cast<float>(exact);
    value = rounded < static_cast<float>(kTwoPi) ? rounded : 0.0f;
  }
};
SwayPhase g_PhaseA{g_NorenSwayPhaseA, 0.0};
SwayPhase g_PhaseB{g_NorenSwayPhaseB, 0.0};

uint32_t ShadeOf(float z) {
  const auto g = static_cast<uint32_t>(std::clamp(std::lround(240.0f - z * 1800.0f), 0L, 255L));
  return OpaqueGrey(g);
}

}  // namespace

bool CNoren::Init() {
  MakeRenderTargetTexture(target);
  view = plat::MatrixLookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
  projection = plat::MatrixPerspectiveFovLH(kFovY, kAspect, kNearZ, kFarZ);
  BuildGrid();
  ResetColours();
  UpdateUV();
  return target && target->texture;
}

void CNoren::BuildGrid() {
  for (int r = 0; r < kNorenRows; ++r) {
    const float y = -0.5f + static_cast<float>(r) / 6.0f;
    // The panels meet at the top and separate a little towards the bottom edge.
    const float taper = std::max(0.0f, (y + 0.3f) / 0.8f) * 0.007f;
    for (int s = 0; s < kNorenPanels; ++s) {
      for (int k = 0; k < kNorenPanelColumns; ++k) {
        STNorenVertex& v = At(r, kNorenPanelColumns * s + k);
        v.x = -0.5f + static_cast<float>(4 * s + k) / 12.0f + (2.5f - static_cast<float>(k)) * taper;
        v.y = y;
        v.z = 0.0f;
      }
    }
  }
}

void CNoren::ResetColours() {
  for (auto& row : vertices)
    for (auto& v : row) v.colour = kWhite;
}

void CNoren::UpdateUV() {
  if (!target) return;
  const auto w = static_cast<float>(target->imageInfo.width);
  const auto h = static_cast<float>(target->imageInfo.height);
  for (int r = 0; r < kNorenRows; ++r) {
    for (int s = 0; s < kNorenPanels; ++s) {
      for (int k = 0; k < kNorenPanelColumns; ++k) {
        STNorenVertex& v = At(r, kNorenPanelColumns * s + k);
        v.u = static_cast<float>(4 * s + k) * target->uScale * (w - 0.3f) / 12.0f;
        v.v = static_cast<float>(r) * target->vScale * (h - 0.3f) / 6.0f;
      }
    }
  }
}

void CNoren::Step(float dt) {
  swayAccumulator += dt;
  while (swayAccumulator > kNorenSwayStepMs) {
    swayAccumulator -= kNorenSwayStepMs;
    Sway();
  }
}

void CNoren::Sway() {
  for (int r = 0; r < kNorenRows; ++r) {
    const float ry = -0.2f + static_cast<float>(r) / 6.0f;
    const float a = std::cos(g_NorenSwayPhaseA + static_cast<float>(r) * kRowPhase);
    const float rowOffset = (ry + 0.2f) * a * kSwing;
    // Rows 0 and 1, the top edge, hang still; the swing grows towards the bottom.
    const float weight = ry >= 0.0f ? ry / 0.8f : 0.0f;
    for (int s = 0; s < kNorenPanels; ++s) {
      for (int k = 0; k < kNorenPanelColumns; ++k) {
        // One phase step per vertex and one more between panels.
        const float p = g_NorenSwayPhaseB + static_cast<float>(6 * s + k) * kColumnPhase;
        const float wave = std::cos(p) * kSwing;
        // The first panel takes the row offset unweighted, so its second row moves as well.
        const float z = s == 0 ? wave * weight + rowOffset : (wave + rowOffset) * weight;
        STNorenVertex& v = At(r, kNorenPanelColumns * s + k);
        v.z = z;
        v.colour = ShadeOf(z);
      }
    }
  }
  AdvanceSwayPhases();
}

void CNoren::AdvanceSwayPhases() {
  g_PhaseA.Advance(kPhaseASpeed);
  g_PhaseB.Advance(kPhaseBSpeed);
}

void CNoren::Draw(DSRenderState& state) {
  plat::GlDevice* device = state.device;
  if (!device) return;
  if (state.lighting != 0) {
    state.lighting = 0;
    device->SetRenderState(plat::D3DRS_LIGHTING, 0);
  }
  plat::Matrix savedView, savedProjection;
  device->GetTransform(plat::D3DTS_VIEW, &savedView);
  device->GetTransform(plat::D3DTS_PROJECTION, &savedProjection);
  device->SetTransform(plat::D3DTS_VIEW, view);
  device->SetTransform(plat::D3DTS_PROJECTION, projection);
  DrawCloth(state);
  device->SetTransform(plat::D3DTS_VIEW, savedView);
  device->SetTransform(plat::D3DTS_PROJECTION, savedProjection);
  state.lighting = 1;
  device->SetRenderState(plat::D3DRS_LIGHTING, 1);
}

void CNoren::DrawCloth(DSRenderState& state) {
  plat::GlDevice* device = state.device;
  // The y axis turned over, so that row 0 is the top edge.
  plat::Matrix world = plat::MatrixScaling(rect.w * 0.001f, -rect.h * 0.001f, 1.0f);
  world._41 = rect.x * 0.001f;
  world._42 = -rect.y * 0.001f;
  device->SetTransform(plat::D3DTS_WORLD, world);
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
  device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
  state.colourOp = state.alphaOp = kStateUnknownWord;
  device->SetTexture(0, target ? target->texture.get() : nullptr);
  state.texture = nullptr;
  device->SetFVF(kFvfNorenVertex);
  for (int r = 0; r + 1 < kNorenRows; ++r) {
    for (int s = 0; s < kNorenPanels; ++s) {
      for (int k = 0; k + 1 < kNorenPanelColumns; ++k) {
        const int c = kNorenPanelColumns * s + k;
        const STNorenVertex strip[4] = {At(r, c), At(r, c + 1), At(r + 1, c), At(r + 1, c + 1)};
        device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, strip, sizeof(STNorenVertex));
      }
    }
  }
}
