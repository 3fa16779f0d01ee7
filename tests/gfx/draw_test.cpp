// Strips through the world, view and projection transforms, culling on both kinds of target,
// and the projection of world points onto the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/geometry/projection.h"
#include "engine/render/render_state.h"
#include "engine/sprite/sprite.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"

namespace {

using namespace gfxtest;

struct ColourVertex {
  float x, y, z;
  uint32_t colour;
};

class Draw : public GfxDevice {
 protected:
  // A camera at (0, 0, -10) looking along +z, 60 degrees high, into the camera block too.
  void SetCamera() {
    const plat::Matrix view = plat::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const plat::Matrix proj =
        plat::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 3, 1024.0f / 768.0f, 1.0f, 100.0f);
    g_DeviceInst->camera->view = view;
    g_DeviceInst->camera->projection = proj;
    device->SetTransform(plat::D3DTS_VIEW, view);
    device->SetTransform(plat::D3DTS_PROJECTION, proj);
  }
};

TEST_F(Draw, UntransformedStripLandsWhereTheCameraProjectsIt) {
  SetCamera();
  device->SetRenderState(plat::D3DRS_LIGHTING, 0);
  device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_SELECTARG2);
  // A 2 x 2 square about (1, 1, 0), drawn red.
  const ColourVertex quad[4] = {
      {0, 2, 0, 0xFFFF0000}, {2, 2, 0, 0xFFFF0000}, {0, 0, 0, 0xFFFF0000}, {2, 0, 0, 0xFFFF0000}};
  device->SetFVF(plat::D3DFVF_XYZ | plat::D3DFVF_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColourVertex)), plat::D3D_OK);
  const auto f = Frame();
  Save(f, "draw_untransformed.png");

  const float centre[3] = {1, 1, 0}, size[2] = {2, 2};
  DSRect r;
  ASSERT_TRUE(ProjectRectToScreen(centre, size, r));
  // Inside the projected rectangle red, just outside black.
  const int x0 = int(std::ceil(r.x)), y0 = int(std::ceil(r.y));
  const int x1 = int(std::floor(r.x + r.w)), y1 = int(std::floor(r.y + r.h));
  EXPECT_EQ(At(f, x0 + 1, y0 + 1), 0xFFFF0000u);
  EXPECT_EQ(At(f, x1 - 1, y1 - 1), 0xFFFF0000u);
  EXPECT_EQ(At(f, x0 - 2, y0 + 5), 0xFF000000u);
  EXPECT_EQ(At(f, x1 + 2, y1 - 5), 0xFF000000u);
  EXPECT_EQ(At(f, x0 + 5, y0 - 2), 0xFF000000u);
  EXPECT_EQ(At(f, x0 + 5, y1 + 2), 0xFF000000u);
}

TEST_F(Draw, ProjectToScreenOfKnownPoints) {
  SetCamera();
  DSScreenPoint p;
  float ux = 0, uy = 0;
  const float origin[3] = {0, 0, 0};
  ASSERT_TRUE(ProjectToScreen(origin, p, ux, uy));
  EXPECT_FLOAT_EQ(p.x, 512.0f);
  EXPECT_FLOAT_EQ(p.y, 384.0f);
  // At distance 10 with a 60-degree field: one unit is 384 / (10 tan 30) pixels high.
  const float unit = 384.0f / (10.0f * std::tan(std::numbers::pi_v<float> / 6));
  EXPECT_NEAR(uy, unit, 1e-3);
  EXPECT_NEAR(ux, unit, 1e-3);
  const float up[3] = {0, 1, 0};
  ASSERT_TRUE(ProjectToScreen(up, p, ux, uy));
  EXPECT_NEAR(p.y, 384.0f - unit, 1e-3);
  EXPECT_GT(p.depth, 0.0f);
  EXPECT_LT(p.depth, 1.0f);

  const float behind[3] = {0, 0, -20}, size[2] = {1, 1};
  EXPECT_FALSE(ProjectToScreen(behind, p, ux, uy));
  DSRect r{1, 2, 3, 4};
  EXPECT_FALSE(ProjectRectToScreen(behind, size, r));
  EXPECT_EQ(r.w, 0.0f);
  EXPECT_EQ(r.x, 0.0f);
  while (g_DeviceInst) ReleaseDeviceInst();
  EXPECT_FALSE(ProjectToScreen(origin, p, ux, uy));
}

TEST_F(Draw, CullingByScreenWindingOnBothTargets) {
  // Top-left, top-right, bottom-left: clockwise on the screen; the strip's second triangle
  // (top-right, bottom-left, bottom-right) is drawn with the winding of the first.
  CDS_Sprite quad;
  quad.SetRect(10, 10, 20, 20, 0xFFFFFFFF);
  DSTextureHandle rt;
  ASSERT_TRUE(MakeRenderTargetTexture(rt));
  const struct {
    uint32_t cull;
    bool drawn;
  } cases[] = {{plat::D3DCULL_NONE, true}, {plat::D3DCULL_CW, false}, {plat::D3DCULL_CCW, true}};
  for (const auto& c : cases) {
    for (bool target : {false, true}) {
      SCOPED_TRACE(testing::Message() << "cull " << c.cull << (target ? " render target" : " back buffer"));
      if (target) {
        ASSERT_TRUE(rt->SetAsRenderTarget());
      }
      device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      device->SetRenderState(plat::D3DRS_CULLMODE, c.cull);
      quad.Draw();
      uint32_t px = 0;
      if (target) {
        rt->CopyToSystemMemory();
        std::vector<uint32_t> level;
        rt->twin->ReadLevel(0, level);
        px = level[20 * 1024 + 20];
        device->SetRenderTarget(0, nullptr);
      } else {
        px = At(Frame(), 20, 20);
      }
      EXPECT_EQ(px == 0xFFFFFFFFu, c.drawn) << std::hex << px;
    }
  }
}

}  // namespace

namespace {

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t colour;
};
constexpr uint32_t kScreenFvf = plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE;

class ScreenFill : public Draw {
 protected:
  void SetUp() override {
    Draw::SetUp();
    Set2D();
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_SELECTARG2);
    device->SetFVF(kScreenFvf);
  }
  // A rectangle as the sprites send it: corners top-left, top-right, bottom-left, bottom-right.
  void Quad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0) {
    const ScreenVertex v[4] = {{x0, y0, z, 1, colour}, {x1, y0, z, 1, colour}, {x0, y1, z, 1, colour}, {x1, y1, z, 1, colour}};
    ASSERT_EQ(device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), plat::D3D_OK);
  }
  void Background(uint32_t colour) {
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, colour, 1.0f, 0);
  }
};

// A full-screen background can be drawn as a clear; the picture must be the one the quad
// gives when it is rasterised (here forced by a depth state that rules the clear out).
TEST_F(ScreenFill, FullScreenQuadsGiveTheRasterisedPicture) {
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    uint32_t colour;
    bool blend;
  } cases[] = {
      {"sprite rectangle", -0.5f, -0.5f, 1023.5f, 767.5f, 0xFF202040, true},
      {"unblended", -0.5f, -0.5f, 1023.5f, 767.5f, 0x80336699, false},
      {"half transparent", -0.5f, -0.5f, 1023.5f, 767.5f, 0x80336699, true},
      {"short of the last column", -0.5f, -0.5f, 1022.5f, 767.5f, 0xFF202040, true},
      {"edges on pixel centres", 0.0f, 0.0f, 1023.0f, 767.0f, 0xFF202040, true},
      {"beyond the screen", -100, -100, 2000, 2000, 0xFFFFFFFF, true},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> frames[2];
    for (int rasterised = 0; rasterised < 2; ++rasterised) {
      Background(0xFF10A010);
      device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, c.blend ? 1 : 0);
      device->SetRenderState(plat::D3DRS_ZENABLE, rasterised ? 1 : 0);
      device->SetRenderState(plat::D3DRS_ZFUNC, plat::D3DCMP_ALWAYS);
      device->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
      Quad(c.x0, c.y0, c.x1, c.y1, c.colour);
      frames[rasterised] = Frame();
    }
    EXPECT_TRUE(frames[0] == frames[1]) << c.what;
  }
  // The sprite rectangle covers every pixel, the last row and column too.
  Background(0xFF10A010);
  device->SetRenderState(plat::D3DRS_ZENABLE, 0);
  Quad(-0.5f, -0.5f, 1023.5f, 767.5f, 0xFF202040);
  const auto f = Frame();
  EXPECT_EQ(At(f, 0, 0), 0xFF202040u);
  EXPECT_EQ(At(f, 1023, 767), 0xFF202040u);
}

// Fills of the whole back buffer one after the other in changing colours, each followed by a
// draw in a smaller viewport: every fill is all of its own colour, and the viewport still
// clips what follows. A fill inside a smaller viewport stays inside it.
TEST_F(ScreenFill, WholeScreenFillsTakeEachColourAndKeepTheViewport) {
  device->SetRenderState(plat::D3DRS_ZENABLE, 0);
  const plat::Viewport whole{0, 0, 1024, 768, 0.0f, 1.0f};
  const plat::Viewport corner{0, 0, 512, 384, 0.0f, 1.0f};
  for (uint32_t colour : {0xFF202040u, 0xFF10A010u, 0xFF202040u, 0xFF000000u}) {
    ASSERT_EQ(device->SetViewport(whole), plat::D3D_OK);
    Quad(-0.5f, -0.5f, 1023.5f, 767.5f, colour);
    ASSERT_EQ(device->SetViewport(corner), plat::D3D_OK);
    Quad(-100, -100, 2000, 2000, 0xFFFFFFFF);
    const auto f = Frame();
    EXPECT_EQ(At(f, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(f, 511, 383), 0xFFFFFFFFu);
    for (auto [x, y] : {std::pair{512, 0}, {0, 384}, {1023, 767}, {700, 100}})
      EXPECT_EQ(At(f, x, y), colour) << std::hex << colour << " at " << std::dec << x << "," << y;
  }
  ASSERT_EQ(device->SetViewport(whole), plat::D3D_OK);
  Background(0xFF000000);
  ASSERT_EQ(device->SetViewport(corner), plat::D3D_OK);
  Background(0xFF336699);
  ASSERT_EQ(device->SetViewport(whole), plat::D3D_OK);
  const auto f = Frame();
  EXPECT_EQ(At(f, 511, 383), 0xFF336699u);
  EXPECT_EQ(At(f, 512, 383), 0xFF000000u);
  EXPECT_EQ(At(f, 1023, 767), 0xFF000000u);
}

// The frame's depth clear may wait, but a depth-tested draw must find the depth cleared.
TEST_F(ScreenFill, DepthTestedDrawsSeeTheFramesDepthClear) {
  device->SetRenderState(plat::D3DRS_ZENABLE, 1);
  device->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(plat::D3DRS_ZFUNC, plat::D3DCMP_LESS);
  Quad(100, 100, 200, 200, 0xFFFF0000, 0.2f);  // depth 0.2 written here
  device->Clear(0, nullptr, plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  device->SetRenderState(plat::D3DRS_ZENABLE, 0);
  Background(0xFF000000);  // a 2D frame start: no depth used yet
  device->SetRenderState(plat::D3DRS_ZENABLE, 1);
  Quad(100, 100, 200, 200, 0xFF00FF00, 0.5f);  // passes only against the cleared depth
  Quad(100, 100, 200, 200, 0xFF0000FF, 0.7f);  // behind the green one
  const auto f = Frame();
  EXPECT_EQ(At(f, 150, 150), 0xFF00FF00u);
}

}  // namespace
