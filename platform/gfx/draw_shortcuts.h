#pragma once
// The device's shortcuts: ways to the same pixels for less work on a software renderer, which
// shades, tests and blends every pixel it is given. Each is taken only where it writes exactly
// what the ordinary draw or clear would, so turning them all off (testdevice::SetDrawShortcuts,
// or BRG_NO_DRAW_SHORTCUTS=1 for a whole test program) must not change a picture:
// - a screen quad of one opaque colour over the whole viewport is drawn as a clear;
// - a screen draw that can write nothing (alpha-tested or blended away) is left out;
// - a large opaque picture at its natural size on the back buffer is a copy of its texels;
// - otherwise the ordinary draw may take cheaper settings (DrawPlan);
// - a clear of the whole back buffer in one colour is a copy (SolidFill).
#include <cstddef>
#include <cstdint>

#include "platform/gfx/d3d_types.h"

namespace plat {

class GlDevice;

// A draw from memory as DrawPrimitiveUP is given it, with where the vertex format puts each
// field in a vertex.
struct DrawCall {
  uint32_t fvf = 0;
  uint32_t type = 0;  // D3DPT_*
  uint32_t count = 0;  // vertices
  const uint8_t* base = nullptr;
  uint32_t stride = 0;
  bool screen = false;  // pre-transformed
  size_t normalOffset = 0, colourOffset = 0, uvOffset = 0;
};
DrawCall DescribeDraw(uint32_t fvf, uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);

// How the ordinary path may draw for less work with the same pixels; all off is the draw as
// the states say.
struct DrawPlan {
  // Bilinear filtering at texel centres gives the texels as they are: stage 0 point-samples.
  bool pointSampled = false;
  // On white vertices the texel times the colour is the texel: stage 0's colour or alpha
  // takes the texel alone.
  bool texelColour = false, texelAlpha = false;
  // Every fragment opaque, blended so that it is written as it is: no blending, no alpha test.
  bool unblended = false;
  bool operator==(const DrawPlan&) const = default;
};

enum class Shortcut { None, Clear, LeftOut, TexelCopy };

// The shortcut that did the whole draw, or None with *plan for the ordinary draw.
Shortcut TryShortcut(GlDevice& device, const DrawCall& call, DrawPlan* plan);
// A clear done as a copy (the device's context current); false: clear the ordinary way.
bool TryClearShortcut(GlDevice& device, uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour);

// Whether a device starts with its shortcuts on: unless BRG_NO_DRAW_SHORTCUTS=1 (read once).
bool DrawShortcutsByDefault();

}  // namespace plat
