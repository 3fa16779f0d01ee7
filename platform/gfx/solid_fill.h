#pragma once
// Fills the whole back buffer with one colour by copying it from a buffer of that colour kept
// aside. A software renderer clears tile by tile, and on a back buffer whose rows are a page
// long each tile's rows land in different pages: such a clear, which every frame's full-screen
// background becomes, costs several times a straight copy of the whole buffer. The copy writes
// the very bytes the clear would; only the way they get there differs. A GPU clears faster
// than it copies, so the copy is only used on a software renderer.
#include <cstdint>

namespace plat {

class SolidFill {
 public:
  SolidFill() = default;
  SolidFill(const SolidFill&) = delete;
  SolidFill& operator=(const SolidFill&) = delete;
  ~SolidFill();

  // Decides from the current context whether fills are copied: on a software renderer whose
  // back buffer has 8 bits a channel.
  void Choose();
  // Copies are how this device fills (a software renderer).
  bool Usable() const { return usable_; }
  // Fills the w x h back buffer (the current context's default framebuffer) with colour
  // (ARGB); false when this device cannot copy, and the caller clears instead. Leaves the
  // default framebuffer bound and the scissor test off.
  bool Fill(uint32_t colour, int w, int h);
  // Gives the GL objects up (the context must be current).
  void Release();

 private:
  bool Prepare(uint32_t colour, int w, int h);

  unsigned texture_ = 0, framebuffer_ = 0;
  int width_ = 0, height_ = 0;
  uint32_t colour_ = 0;
  bool filled_ = false;
  bool usable_ = false;
};

}  // namespace plat
