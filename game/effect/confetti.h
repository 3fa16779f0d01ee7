#pragma once
// Confetti: 300 fluttering coloured squares falling over the screen, in fixed 16 ms steps.
// One at a time, through g_Confetti; the screen that shows it deletes it.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/sprite/quad.h"

namespace plat { class GlDevice; }

inline constexpr uint32_t kConfettiPieces = 300;
inline constexpr float kConfettiSide = 20.0f;
inline constexpr float kConfettiFloor = 778.0f;  // below this a piece starts again at the top

struct STConfettiPiece {
  uint32_t active;
  uint32_t colour;
  float x, y;
  float sway;
  float fall;
  float phaseA, phaseB;
  float speedA, speedB;
  float scale;
};

struct CConfetti {
  uint32_t accumulator = 0;
  DSRPR_VTXYWH quad;
  std::array<STConfettiPiece, kConfettiPieces> pieces = {};
};

extern std::unique_ptr<CConfetti> g_Confetti;
extern const std::array<uint32_t, 5> g_ConfettiColours;

// Creates the confetti with every piece placed above the screen; nothing when it exists.
void StartConfetti();
// Initial pieces lie above and at the top of the screen, later ones start at y 0.
void PlaceConfettiPiece(STConfettiPiece& piece, bool initial);
void UpdateConfetti(uint32_t dt, CConfetti* confetti);
void UpdateConfettiPiece(STConfettiPiece& piece);
void DrawConfetti(plat::GlDevice* device, CConfetti* confetti);
void DrawConfettiPiece(plat::GlDevice* device, CConfetti& confetti, const STConfettiPiece& piece);
