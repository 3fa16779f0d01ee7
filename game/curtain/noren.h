#pragma once
// CNoren: a curtain's picture shown as a cloth of three hanging panels (7 rows x 15 columns of
// vertices) that sway in steps of 16.666666 ms, drawn with its own camera into a rectangle
// given in thousandths of a view unit.
#include <array>
#include <cstdint>

#include "engine/texture/texture.h"
#include "platform/mesh/math.h"

struct DSRenderState;

inline constexpr int kNorenRows = 7;
inline constexpr int kNorenPanels = 3;
inline constexpr int kNorenPanelColumns = 5;
inline constexpr int kNorenColumns = kNorenPanels * kNorenPanelColumns;
inline constexpr float kNorenSwayStepMs = 16.666666f;
// XYZ | DIFFUSE | TEX1
inline constexpr uint32_t kFvfNorenVertex = 0x142;

struct STNorenVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(STNorenVertex) == 24);

struct STNorenRect {
  float x, y, w, h;
};

// Shared by every curtain, so that two curtains on screen sway in step. Kept within [0, 2 pi):
// f32 phases left to grow lose their fraction after hours and the cloth would stop or jump.
extern float g_NorenSwayPhaseA;
extern float g_NorenSwayPhaseB;

class CNoren {
 public:
  // The target and the cloth; false when no render target can be made.
  bool Init();
  // Sways once per 16.666666 ms of dt, the remainder kept.
  void Step(float dt);
  void Sway();
  // The shared phases one sway on, each kept within [0, 2 pi).
  static void AdvanceSwayPhases();
  void Draw(DSRenderState& state);
  // Texture coordinates from the target's picture size.
  void UpdateUV();

  STNorenVertex& At(int row, int column) { return vertices[row][column]; }

  plat::Matrix view = plat::MatrixIdentity();
  plat::Matrix projection = plat::MatrixIdentity();
  float swayAccumulator = 0.0f;
  DSTextureHandle target;
  std::array<std::array<STNorenVertex, kNorenColumns>, kNorenRows> vertices = {};
  STNorenRect rect = {0, -390, 820, 410};  // the title's curtain

 private:
  void BuildGrid();
  void ResetColours();
  void DrawCloth(DSRenderState& state);
};
