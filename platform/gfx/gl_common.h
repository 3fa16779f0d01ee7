#pragma once
// GL headers with the entry points of GL 2.1 and the framebuffer objects, for platform/gfx only.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "platform/gfx/d3d_types.h"

namespace plat {

// A stage-0 argument that is the vertex colour.
inline bool WhiteArg(uint32_t arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }

// A stage-0 operation that, on white vertices, gives the texel unchanged.
inline bool TexelTimesWhite(uint32_t op, uint32_t arg1, uint32_t arg2) {
  return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) ||
         (op == D3DTOP_MODULATE &&
          ((arg1 == D3DTA_TEXTURE && WhiteArg(arg2)) || (arg2 == D3DTA_TEXTURE && WhiteArg(arg1))));
}

// Turns off the client arrays a draw from memory enabled, leaving texture unit 0 active.
inline void UnbindClientArrays(uint32_t textureUnits) {
  for (uint32_t unit = 0; unit < textureUnits; ++unit) {
    glClientActiveTexture(GL_TEXTURE0 + unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glClientActiveTexture(GL_TEXTURE0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}

}  // namespace plat
