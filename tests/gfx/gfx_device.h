/*
 * Each test gets a fresh window, device and device instance from SetUp, draws, and reads the
 * result with Frame as 1024-pixel rows of ARGB words, which At, Save and the tests index directly.
 * Load turns a Picture into an in-memory BMP and sends it through the game's texture loader,
 * keeping the handle in textures. TearDown drops those handles first, then every device-instance
 * reference, then the device and window. SetUpTestSuite sets the video driver before any of this
 * runs.
 */
#pragma once
// The real GL device on SDL's offscreen driver in a 1024x768 window, with the shared device
// instance acquired, and helpers to read the back buffer and load pictures as textures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/texture/texture_loader.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_device_testing.h"
#include "platform/gfx/picture.h"
#include "platform/window/window.h"

namespace gfxtest {

// The window class's procedure, registered in SetUp: it hands every message to the default
// handler.
inline plat::LRESULT Proc(plat::Window* w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// A 32-bit BMP file image of `pic` (rows bottom-up) whose header's bit fields name the alpha,
// as paint programs write a picture with alpha: a BI_RGB BMP's fourth bytes are padding.
inline std::vector<uint8_t> BmpOf(const plat::Picture& pic) {
  // 108 is the size of a BMP V4 info header, which holds the four masks at offsets 54 to 66;
  // pixels begin after the 14-byte file header and it, at 122. For a 2x2 picture, pixelBytes is 16
  // and the file is 138 bytes.
  constexpr uint32_t kHeader = 108, kOffset = 14 + kHeader;
  const uint32_t pixelBytes = pic.width * pic.height * 4;
  std::vector<uint8_t> b(kOffset + pixelBytes, 0);
  // Writes v little-endian into n bytes at offset at.
  auto put = [&b](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, kOffset + pixelBytes, 4);
  put(10, kOffset, 4);
  put(14, kHeader, 4);
  put(18, pic.width, 4);
  put(22, pic.height, 4);
  put(26, 1, 2);
  put(28, 32, 2);
  put(30, 3, 4);  // BI_BITFIELDS
  put(34, pixelBytes, 4);
  // Red, green, blue and alpha masks in the ARGB word layout, so each Picture word is copied
  // unchanged.
  put(54, 0x00FF0000u, 4);
  put(58, 0x0000FF00u, 4);
  put(62, 0x000000FFu, 4);
  put(66, 0xFF000000u, 4);
  // A positive height means bottom-up rows: with height 4, picture row 0 goes to file row 3.
  for (uint32_t y = 0; y < pic.height; ++y)
    std::memcpy(&b[kOffset + size_t{pic.height - 1 - y} * pic.width * 4], &pic.argb[size_t{y} * pic.width], pic.width * 4);
  return b;
}

inline plat::Picture Noise(uint32_t w, uint32_t h, uint32_t seed) {
  plat::Picture p;
  p.width = w;
  p.height = h;
  for (uint32_t i = 0; i < w * h; ++i) {
    // A linear congruential step, so the same seed always yields the same picture; bits 8 to 31 of
    // the state become the RGB, with alpha forced to opaque.
    seed = seed * 1103515245u + 12345u;
    p.argb.push_back(0xFF000000u | (seed >> 8 & 0xFFFFFF));
  }
  return p;
}

// A w x h picture of one colour.
inline plat::Picture Flat(uint32_t w, uint32_t h, uint32_t colour) {
  plat::Picture p;
  p.width = w;
  p.height = h;
  p.argb.assign(size_t(w) * h, colour);
  return p;
}

// In an ARGB word, shift 0 is blue, 8 green, 16 red and 24 alpha.
inline int Channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

class GfxDevice : public ::testing::Test {
 protected:
  // Set once for the suite, before any SetUp creates a window, so every window uses the offscreen
  // driver.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    SystemStartup();
    plat::RegisterClass({"Kurumaru", &Proc});
    window = plat::Window::Create("Kurumaru", "Kurumaru", plat::WindowStyle::Captioned, 1024, 768);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(CreateD3DDevice(&d3d, window, 1024, 768, 2));
    device = d3d.device;
    ASSERT_TRUE(AcquireDeviceInst(device));
    d3d.SetDefaultStates();
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  }
  void TearDown() override {
    textures.clear();
    while (g_DeviceInst) ReleaseDeviceInst();
    d3d.ReleaseDevice();
    plat::DestroyWindow(window);
  }

  // The screen draws' 2D set-up: linear, clamped, no depth, no culling, alpha test and blend.
  void Set2D() {
    for (uint32_t a : {plat::D3DSAMP_ADDRESSU, plat::D3DSAMP_ADDRESSV, plat::D3DSAMP_ADDRESSW})
      device->SetSamplerState(0, a, plat::D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_LINEAR);
    device->SetSamplerState(0, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_LINEAR);
    device->SetRenderState(plat::D3DRS_ZENABLE, 0);
    device->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
    // With ALPHAREF 0 and GREATER, only fully transparent texels are discarded.
    device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 1);
    device->SetRenderState(plat::D3DRS_ALPHAREF, 0);
    device->SetRenderState(plat::D3DRS_ALPHAFUNC, plat::D3DCMP_GREATER);
    device->SetRenderState(plat::D3DRS_LIGHTING, 0);
    device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA);
    device->SetRenderState(plat::D3DRS_DESTBLEND, plat::D3DBLEND_INVSRCALPHA);
  }

  // The handle is kept in textures so the texture lives until TearDown, even if the test drops its
  // copy.
  DSTextureHandle Load(const plat::Picture& pic, uint32_t mode = 0, const DSTextureLoadParam* param = nullptr) {
    auto* t = CreateTextureObject();
    EXPECT_NE(t, nullptr);
    const std::vector<uint8_t> bmp = BmpOf(pic);
    EXPECT_TRUE(CreateTextureFromMemory(*t, param, mode, bmp.data(), bmp.size()));
    DSTextureHandle h(t);
    textures.push_back(h);
    return h;
  }

  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> px;
    EXPECT_EQ(device->ReadBackBuffer(px), plat::D3D_OK);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& f, int x, int y) { return f[static_cast<size_t>(y) * 1024 + x]; }

  static void Save(const std::vector<uint32_t>& f, const char* name) {
    plat::Picture p;
    p.width = 1024;
    // Height follows from the size: 786432 pixels give 768 rows.
    p.height = static_cast<uint32_t>(f.size() / 1024);
    p.argb = f;
    plat::SavePicturePng(p, (std::string(BRG_BINARY_DIR) + "/" + name).c_str());
  }

  static void ExpectNear(uint32_t got, uint32_t want, int tolerance) {
    // Compares blue, green and red within the tolerance and ignores alpha.
    for (int s : {0, 8, 16})
      EXPECT_NEAR(Channel(got, s), Channel(want, s), tolerance) << std::hex << got << " vs " << want;
  }

  plat::Window* window = nullptr;
  CD3D d3d;
  plat::GlDevice* device = nullptr;
  std::vector<DSTextureHandle> textures;
};

}  // namespace gfxtest
