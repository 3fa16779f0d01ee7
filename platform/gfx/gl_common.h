#pragma once
// GL headers with the entry points of GL 2.1 and the framebuffer objects, for platform/gfx only.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "platform/gfx/d3d_types.h"

namespace plat {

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
