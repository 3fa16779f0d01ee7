/*
 * Creates the real GL device through the engine's D3D wrapper on an offscreen driver and checks
 * its creation parameters, clears read back from the back buffer, default states reaching GL, the
 * lost and reset cycle, and the shared, use-counted device instance. Each test gets a fresh
 * startup, window class, 1024 x 768 window and device from SetUp; TearDown releases the device
 * before destroying its window.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/startup.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_device_testing.h"
#include "platform/window/window.h"

namespace {

// Passes every message to the default handler; the window class needs a procedure before a window
// can be created from it.
plat::LRESULT Proc(plat::Window* w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// The real GL device on the offscreen driver, in a 1024x768 window.
class Device : public ::testing::Test {
 protected:
  // Set once before any SetUp, so every window and GL context opens without a display; the final 1
  // overwrites an existing value.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void SetUp() override {
    SystemStartup();
    plat::RegisterClass({"Kurumaru", &Proc});
    window = plat::Window::Create("Kurumaru", "Kurumaru", plat::WindowStyle::Captioned, 1024, 768);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(CreateD3DDevice(&d3d, window, 1024, 768, 2));
  }
  void TearDown() override {
    d3d.ReleaseDevice();
    plat::DestroyWindow(window);
  }
  // The back buffer's pixel at (x, y), counted from the top left, as 0xRRGGBB.
  uint32_t Pixel(int x, int y) {
    // Reads a 1 x 1 block; the alpha byte is masked off so tests compare colour only.
    uint32_t argb = 0;
    EXPECT_EQ(d3d.device->ReadBackBuffer(x, y, 1, 1, &argb), plat::D3D_OK);
    return argb & 0xFFFFFF;
  }
  plat::Window* window = nullptr;
  CD3D d3d;
};

TEST_F(Device, CreatedWithDepthBufferAndBackBuffer) {
  EXPECT_EQ(d3d.lost, 0u);
  EXPECT_EQ(d3d.depthBuffer, 1u);
  EXPECT_TRUE(IsDeviceReady(&d3d));
  plat::PresentParameters pp;
  ASSERT_EQ(d3d.device->GetPresentParameters(&pp), plat::D3D_OK);
  EXPECT_EQ(pp.backBufferWidth, 1024u);
  EXPECT_EQ(pp.backBufferHeight, 768u);
  EXPECT_EQ(d3d.presentParams.autoDepthStencilFormat, plat::D3DFMT_D24X8);
  EXPECT_GE(d3d.caps.maxTextureWidth, 1024u);
  EXPECT_EQ(d3d.device->BehaviourFlags(), 0x54u);  // pure hardware, multithreaded
}

TEST_F(Device, ClearsAndPresents) {
  ASSERT_TRUE(d3d.BeginFrame());
  d3d.device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF3366CCu, 1.0f, 0);
  // The pixel checks show right and bottom are exclusive: this box covers x 10..29 and y 20..39.
  const plat::ClearRect box{10, 20, 30, 40};
  d3d.device->Clear(1, &box, plat::D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  EXPECT_EQ(Pixel(0, 0), 0x3366CCu);
  EXPECT_EQ(Pixel(10, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(29, 39), 0x00FF00u);
  EXPECT_EQ(Pixel(30, 40), 0x3366CCu);
  EXPECT_TRUE(d3d.EndFrame());
  // The wrapper's clear is opaque black.
  d3d.Clear();
  EXPECT_EQ(Pixel(500, 500), 0u);
}

TEST_F(Device, DefaultStatesReachGl) {
  d3d.SetDefaultStates();
  // These are the GL enum values for blending, depth testing and face culling, queried straight
  // from the GL state.
  constexpr uint32_t kGlBlend = 0x0BE2, kGlDepthTest = 0x0B71, kGlCullFace = 0x0B44;
  EXPECT_TRUE(d3d.device->GlEnabled(kGlBlend));
  EXPECT_FALSE(d3d.device->GlEnabled(kGlDepthTest));
  EXPECT_FALSE(d3d.device->GlEnabled(kGlCullFace));
  EXPECT_EQ(d3d.device->GetRenderState(plat::D3DRS_SRCBLEND), plat::D3DBLEND_SRCALPHA);
  EXPECT_EQ(d3d.device->GetRenderState(plat::D3DRS_DESTBLEND), plat::D3DBLEND_INVSRCALPHA);
  // Defaults leave culling off; choosing clockwise culling must switch GL face culling on.
  d3d.device->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_CW);
  EXPECT_TRUE(d3d.device->GlEnabled(kGlCullFace));
  EXPECT_EQ(d3d.device->GetSamplerState(0, plat::D3DSAMP_ADDRESSU), plat::D3DTADDRESS_CLAMP);
  EXPECT_EQ(d3d.device->GetTextureStageState(0, plat::D3DTSS_COLORARG2), plat::D3DTA_DIFFUSE);
}

TEST_F(Device, LostResetCycle) {
  // The loss goes unseen by BeginFrame and is only noticed when EndFrame presents, which sets
  // lost.
  plat::testdevice::LoseDevice(*d3d.device);
  ASSERT_TRUE(d3d.BeginFrame());
  d3d.EndFrame();
  EXPECT_EQ(d3d.lost, 1u);
  EXPECT_FALSE(d3d.BeginFrame());  // still lost: no scene
  EXPECT_FALSE(d3d.device->InScene());
  EXPECT_EQ(d3d.resetNeeded, 0u);
  // The device now reports it can be reset, but the next single reset attempt is made to fail.
  plat::testdevice::AllowReset(*d3d.device);
  plat::testdevice::FailResets(*d3d.device, 1);
  EXPECT_FALSE(d3d.BeginFrame());  // "not reset": a reset is requested
  EXPECT_EQ(d3d.resetNeeded, 1u);
  // Resources are let go before each reset attempt, as the wrapper's cycle requires.
  EXPECT_TRUE(d3d.OnLostDevice());
  EXPECT_FALSE(d3d.ResetDevice());  // the first try fails and the cycle repeats
  EXPECT_EQ(d3d.lost, 1u);
  EXPECT_FALSE(d3d.BeginFrame());
  EXPECT_EQ(d3d.released, 0u);
  EXPECT_TRUE(d3d.ResetDevice());
  EXPECT_EQ(d3d.lost, 0u);
  EXPECT_EQ(d3d.resetNeeded, 0u);
  EXPECT_TRUE(d3d.BeginFrame());
  EXPECT_TRUE(d3d.EndFrame());
}

TEST_F(Device, InstanceIsSharedAndCounted) {
  // A second acquire reuses the same instance and only raises the use count.
  ASSERT_TRUE(AcquireDeviceInst(d3d.device));
  ASSERT_TRUE(AcquireDeviceInst(d3d.device));
  ASSERT_NE(g_DeviceInst, nullptr);
  EXPECT_EQ(g_DeviceInstUseCount, 2u);
  EXPECT_EQ(g_DeviceInst->ref->valid, 1);
  EXPECT_EQ(g_DeviceInst->ref->backBufferWidth, 1024u);
  EXPECT_NE(g_DeviceInst->camera, nullptr);
  struct Obj : CDSObject {
    void OnLostDevice() override {}
    bool OnResetDevice() override { return true; }
  } obj;
  // Registered by hand, with owner set, so the final release can be seen clearing it.
  obj.handle = RegisterObject(&g_DeviceInst->objects, &obj);
  obj.owner = g_DeviceInst;
  EXPECT_EQ(obj.GetDevice(), d3d.device);
  // The first release only lowers the count; the instance survives until the count reaches zero.
  ReleaseDeviceInst();
  EXPECT_NE(g_DeviceInst, nullptr);
  EXPECT_EQ(g_DeviceInstUseCount, 1u);
  ReleaseDeviceInst();
  EXPECT_EQ(g_DeviceInst, nullptr);
  EXPECT_EQ(obj.owner, nullptr);  // unregistered, still alive
  // A null device is refused and leaves the count at zero.
  EXPECT_FALSE(AcquireDeviceInst(nullptr));
  EXPECT_EQ(g_DeviceInstUseCount, 0u);
}

}  // namespace
