// The render-state cache against the device: what each call sends, and the viewport rules.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_state.h"
#include "gfx_device.h"

namespace {

using namespace gfxtest;
using Call = plat::testdevice::StateCall;
using Kind = plat::testdevice::StateKind;

// Begins and restores the state first, then records every state call the device receives into log.
// TearDown stops recording before the device is torn down.
class RenderState : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    ASSERT_TRUE(state.Begin(g_DeviceInst));
    // Restoring before recording starts leaves log with only the calls each test makes.
    state.Restore(state);
    plat::testdevice::RecordStates(*device, &log);
  }
  void TearDown() override {
    plat::testdevice::RecordStates(*device, nullptr);
    GfxDevice::TearDown();
  }
  // Looks for an exact matching call anywhere in the log.
  bool Sent(Kind kind, uint32_t index, uint32_t type, uint32_t value) const {
    for (const Call& c : log)
      if (c == Call{kind, index, type, value}) return true;
    return false;
  }
  DSRenderState state;
  std::vector<Call> log;
};

TEST_F(RenderState, RepeatedCallsSendOnlyWhatDiffers) {
  state.Set2D();
  EXPECT_TRUE(Sent(Kind::Render, 0, plat::D3DRS_ALPHAFUNC, plat::D3DCMP_GREATER));
  EXPECT_TRUE(Sent(Kind::Sampler, 0, plat::D3DSAMP_ADDRESSW, plat::D3DTADDRESS_CLAMP));
  EXPECT_TRUE(Sent(Kind::Render, 0, plat::D3DRS_ALPHABLENDENABLE, 1));
  log.clear();
  // The cache already matches after the first Set2D, so nothing is resent.
  state.Set2D();
  EXPECT_TRUE(log.empty());

  state.Set3D();
  EXPECT_TRUE(Sent(Kind::Render, 0, plat::D3DRS_ZFUNC, plat::D3DCMP_LESSEQUAL));
  EXPECT_TRUE(Sent(Kind::Render, 0, plat::D3DRS_CULLMODE, plat::D3DCULL_CCW));
  EXPECT_FALSE(Sent(Kind::Render, 0, plat::D3DRS_ALPHAFUNC, plat::D3DCMP_GREATER));  // the same in 2D and 3D
  log.clear();
  state.Set3D();
  // A repeated Set3D is not silent: exactly these five sampler-1 calls go out again, in this
  // order.
  const std::vector<Call> sampler1 = {
      {Kind::Sampler, 1, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_LINEAR},
      {Kind::Sampler, 1, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_LINEAR},
      {Kind::Sampler, 1, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_WRAP},
      {Kind::Sampler, 1, plat::D3DSAMP_ADDRESSV, plat::D3DTADDRESS_WRAP},
      {Kind::Sampler, 1, plat::D3DSAMP_ADDRESSW, plat::D3DTADDRESS_WRAP},
  };
  EXPECT_EQ(log, sampler1);

  log.clear();
  state.Set2D();
  EXPECT_TRUE(Sent(Kind::Render, 0, plat::D3DRS_ZENABLE, plat::D3DZB_FALSE));
  EXPECT_TRUE(Sent(Kind::Render, 0, plat::D3DRS_LIGHTING, 0));
  EXPECT_TRUE(Sent(Kind::Sampler, 0, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_CLAMP));
  // The source blend is unchanged between the modes, so 2D does not resend it.
  EXPECT_FALSE(Sent(Kind::Render, 0, plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA));
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_CULLMODE), plat::D3DCULL_NONE);
}

// The first Set3D sends each stage's operation followed by its two arguments, colour first and
// then alpha.
TEST_F(RenderState, FirstSet3DSendsTheStageOperationsWithTheirArguments) {
  state.Set3D();
  std::vector<Call> stage;
  for (const Call& c : log)
    if (c.kind == Kind::Stage) stage.push_back(c);
  const std::vector<Call> want = {
      {Kind::Stage, 0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE},
      {Kind::Stage, 0, plat::D3DTSS_COLORARG1, plat::D3DTA_TEXTURE},
      {Kind::Stage, 0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE},
      {Kind::Stage, 0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_SELECTARG1},
      {Kind::Stage, 0, plat::D3DTSS_ALPHAARG1, plat::D3DTA_TEXTURE},
      {Kind::Stage, 0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE},
  };
  EXPECT_EQ(stage, want);

  // Begin alone leaves all-ones words: known operations, so no arguments go out.
  DSRenderState fresh;
  ASSERT_TRUE(fresh.Begin(g_DeviceInst));
  log.clear();
  fresh.SetTextureOps(plat::D3DTOP_MODULATE);
  // Exactly two calls go out.
  EXPECT_EQ(log.size(), 2u);
}

// A state begun after the flag changes culls clockwise. The fixture's state, begun before the
// change, still culls counter-clockwise.
TEST_F(RenderState, CullFollowsTheCameraHandedness) {
  g_DeviceInst->camera->rightHanded = 1;
  DSRenderState rh;
  ASSERT_TRUE(rh.Begin(g_DeviceInst));
  rh.Restore(rh);
  rh.Set3D();
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_CULLMODE), plat::D3DCULL_CW);
  state.Set3D();
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_CULLMODE), plat::D3DCULL_CCW);
}

TEST_F(RenderState, ViewportClampedOrAsGiven) {
  // Rectangles are left, top, right, bottom; this one is clamped to the 1024 x 768 back buffer.
  state.SetViewport({-10, -20, 2000, 900});
  plat::Viewport vp;
  device->GetViewport(&vp);
  EXPECT_EQ(vp.x, 0u);
  EXPECT_EQ(vp.y, 0u);
  EXPECT_EQ(vp.width, 1024u);
  EXPECT_EQ(vp.height, 768u);
  state.SetViewportUnclamped({10, 20, 110, 220});
  device->GetViewport(&vp);
  EXPECT_EQ(vp.x, 10u);
  // The unclamped rectangle keeps its numbers: height 220 - 20 = 200.
  EXPECT_EQ(vp.height, 200u);
  // The two arguments become the viewport's depth range.
  EXPECT_EQ(state.ApplyViewport(0.25f, 0.5f), plat::D3D_OK);
  device->GetViewport(&vp);
  EXPECT_FLOAT_EQ(vp.minZ, 0.25f);
  // Larger than the back buffer, as given: the device refuses it.
  state.SetViewportUnclamped({0, 0, 2000, 900});
  EXPECT_EQ(state.viewport.right, 2000);
  EXPECT_LT(state.ApplyViewport(0, 1), 0);
}

// Without an instance, Begin fails and the fields keep their all-ones starting values.
TEST_F(RenderState, BeginWithoutAnInstanceFails) {
  DSRenderState none;
  EXPECT_FALSE(none.Begin(nullptr));
  EXPECT_EQ(none.unknown, 0xFFFFFFFFu);
  EXPECT_EQ(none.depth, 0xFF);
}

}  // namespace
