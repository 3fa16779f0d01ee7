#include "platform/gfx/solid_fill.h"

#include <cstring>

#include "platform/gfx/gl_common.h"

namespace plat {

SolidFill::~SolidFill() = default;

void SolidFill::Choose() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  GLint red = 0, green = 0, blue = 0;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  const bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
  usable_ = software && red == 8 && green == 8 && blue == 8;
}

void SolidFill::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  filled_ = false;
}

bool SolidFill::Prepare(uint32_t colour, int w, int h) {
  if (texture_ && (w != width_ || h != height_)) Release();
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The back buffer's own layout (blue first in memory), so that the copy is a copy of
    // bytes: an unsized format lets the driver keep the layout of the data it is given.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
      Release();
      usable_ = false;
      return false;
    }
    width_ = w;
    height_ = h;
  }
  if (!filled_ || colour != colour_) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 ((colour >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    colour_ = colour;
    filled_ = true;
  }
  return true;
}

bool SolidFill::Fill(uint32_t colour, int w, int h) {
  if (!usable_ || w <= 0 || h <= 0 || !Prepare(colour, w, h)) return false;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The source upside down: the window's rows run the other way from the texture's, so this
  // is the copy that turns neither over, a plain copy of rows. One colour looks the same
  // either way up.
  glBlitFramebuffer(0, h, w, 0, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

}  // namespace plat
