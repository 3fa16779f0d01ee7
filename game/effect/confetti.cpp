/*
 * Runs the confetti shower held in g_Confetti. StartConfetti creates it once and scatters every
 * piece. UpdateConfetti moves all pieces in fixed kStepMs steps taken from the accumulated dt, and
 * DrawConfetti draws each piece as an untextured quad in its vertex colour. Each piece's two
 * phases drive both its sideways and downward wobble and the quad's turn about X and Y. A piece
 * that falls past the floor is placed again at y 0 with fresh random values.
 */
#include "game/effect/confetti.h"

#include <cmath>
#include <numbers>

#include "game/effect/effect_pool.h"
#include "game/effect/quad_transform.h"
#include "platform/gfx/gl_device.h"
#include "platform/os/random.h"

std::unique_ptr<CConfetti> g_Confetti;
const std::array<uint32_t, 5> g_ConfettiColours = {0xEF60D0FF, 0xEFFF3010, 0xEF00FF10, 0xEFFFFF10, 0xEFFF80FF};

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// One subtraction is enough: every speed PlaceConfettiPiece sets is at most about 0.42, far below
// 2 pi.
void AdvancePhase(float& phase, float speed) {
  phase += speed;
  if (phase > kTwoPi) phase -= kTwoPi;
}

}  // namespace

void StartConfetti() {
  if (g_Confetti) return;
  g_Confetti = std::make_unique<CConfetti>();
  for (auto& piece : g_Confetti->pieces) PlaceConfettiPiece(piece, true);
}

void PlaceConfettiPiece(STConfettiPiece& piece, bool initial) {
  const int r1 = plat::Rand();
  const int r2 = plat::Rand();
  piece.active = 1;
  // The same r1 picks colour, x, fall and scale. For example, r1 = 1500 gives colour 0, x = 2 *
  // 476 - 502 = 450 and fall 4.0.
  piece.colour = g_ConfettiColours[r1 % 5];
  piece.x = static_cast<float>(2 * (r1 % 1024) - 502);
  // With a non-negative r2, initial pieces start between -758 and 9, mostly above the visible
  // area.
  piece.y = initial ? static_cast<float>(r2 % 768 - 758) : 0.0f;
  // Sideways bias runs from -1.25 (r2 % 100 = 0) to 1.225 (99).
  piece.sway = static_cast<float>(((r2 % 100) * 0.01 - 0.5) * 2.5);
  piece.fall = static_cast<float>(((r1 + 300) % 200) * 0.01 + 4.0);
  piece.phaseA = 0.0f;
  piece.phaseB = 0.0f;
  const double g = 0.01 * (((r1 + 300) % 200) / 10 + 10);  // 0.10..0.29
  piece.speedA = static_cast<float>(g + 0.007 * (r2 % 20));
  piece.speedB = static_cast<float>(g + 0.007 * (r1 % 20));
  // (r1 + 1000) % 8 from 0 to 7 gives a scale from 0.44 to 0.93. The scale shrinks both the drawn
  // square and the distance moved per step.
  piece.scale = static_cast<float>(((r1 + 1000) % 8 / 10.0 + 0.2) * 0.7 + 0.3);
}

void UpdateConfettiPiece(STConfettiPiece& piece) {
  const float s = std::sin(piece.phaseA);
  const float c = std::cos(piece.phaseB);
  piece.x += (0.5f * s + 1.0f + 0.4f * piece.sway * s * s + piece.sway) * piece.scale;
  piece.y += (piece.fall + 0.3f * piece.fall * c - 0.5f * (1.0f + 0.5f * c)) * piece.scale;
  // The piece is re-placed before its phases advance, so a restarted piece begins its first step
  // with phases equal to its speeds rather than 0.
  if (piece.y > kConfettiFloor) PlaceConfettiPiece(piece, false);
  AdvancePhase(piece.phaseA, piece.speedA);
  AdvancePhase(piece.phaseB, piece.speedB);
}

void UpdateConfetti(uint32_t dt, CConfetti* confetti) {
  if (!confetti) return;
  confetti->accumulator += dt;
  // The strict comparison leaves exactly one step's worth of time waiting for the next call; any
  // remainder carries over.
  while (confetti->accumulator > kStepMs) {
    for (auto& piece : confetti->pieces) UpdateConfettiPiece(piece);
    confetti->accumulator -= kStepMs;
  }
}

void DrawConfettiPiece(plat::GlDevice* device, CConfetti& confetti, const STConfettiPiece& piece) {
  confetti.quad.SetColour(piece.colour);
  // Turning the flat square about X and Y makes it flutter.
  SetQuadTransformed(confetti.quad, piece.x, piece.y, 0.0f, kConfettiSide, kConfettiSide, piece.phaseA,
                     piece.phaseB, 0.0f, piece.scale, piece.scale);
  device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, confetti.quad.vtx, sizeof(DSVertexTL));
}

void DrawConfetti(plat::GlDevice* device, CConfetti* confetti) {
  if (!device || !confetti) return;
  device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA);
  device->SetRenderState(plat::D3DRS_DESTBLEND, plat::D3DBLEND_INVSRCALPHA);
  device->SetTexture(0, nullptr);
  device->SetFVF(kFvfSpriteVertex);
  // The vertex colour alone.
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_SELECTARG2);
  for (const auto& piece : confetti->pieces) DrawConfettiPiece(device, *confetti, piece);
}
