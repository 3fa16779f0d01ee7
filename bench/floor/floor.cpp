// The floor of the loop benchmark: the least a program on the same renderer spends to show
// LAYERS full-screen textured pictures at 60 Hz in a 1024x768 window. The first layer is
// opaque and drawn unblended; each further one is a half-transparent picture blended over it,
// as a screen's overlays are. Frames are paced to 60 Hz by the wall clock (the X server does
// not wait for a display), each one presented.
//
//   brg_floor LAYERS
#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kW = 1024, kH = 768;

GLuint MakeTexture(uint32_t alpha, uint32_t seed) {
  std::vector<uint32_t> px(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      px[size_t(y) * kW + x] = alpha << 24 | uint32_t((x * 7 + seed) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 |
                               uint32_t(((x ^ y) + seed) & 0xFF);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

void Quad() {
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glEnd();
}

}  // namespace

int main(int argc, char** argv) {
  const int layers = argc > 1 ? std::atoi(argv[1]) : 1;
  if (layers < 1) {
    std::fprintf(stderr, "usage: brg_floor LAYERS (1 or more)\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "brg_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("floor", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!c) {
    std::fprintf(stderr, "brg_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  const GLuint opaque = MakeTexture(0xFF, 0), overlay = MakeTexture(0x80, 91);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1000000000 / 60);
  auto next = Clock::now();
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, opaque);
    Quad();
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, overlay);
    for (int i = 1; i < layers; ++i) Quad();
    SDL_GL_SwapWindow(w);
    next += period;
    const auto now = Clock::now();
    if (next < now) next = now;  // a late frame is not made up for
    std::this_thread::sleep_until(next);
  }
}
