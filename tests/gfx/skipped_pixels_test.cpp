// Frames stepped without their pixels (the screen tests' long runs): every way of writing the
// back buffer leaves it as it was, while a render target is still drawn into, since a later
// frame shows what was drawn there.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sprite/sprite.h"
#include "engine/texture/texture_loader.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"

namespace {

using namespace gfxtest;

constexpr uint32_t kBefore = 0xFF204080;

class SkippedPixels : public GfxDevice {};

TEST_F(SkippedPixels, NoWriteReachesTheBackBufferButARenderTargetIsDrawn) {
  Set2D();
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, kBefore, 1.0f, 0);
  const std::vector<uint32_t> before = Frame();
  // A large opaque picture at its natural size (copied rather than shaded) and a small quad.
  DSTextureHandle large = Load(Flat(640, 480, 0xFFFF0000));
  CDS_Sprite cover, mark;
  cover.SetTexture(large);
  cover.SetRect(0, 0, 640, 480, 0xFFFFFFFF);
  mark.SetRect(200, 200, 16, 16, 0xFF00FF00);
  const plat::ClearRect corner{0, 0, 32, 32};

  plat::testdevice::SkipBackBufferPixels(*device, true);
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
  device->Clear(1, &corner, plat::D3DCLEAR_TARGET, 0xFF00FFFF, 1.0f, 0);
  cover.Draw();
  mark.Draw();
  plat::testdevice::SkipBackBufferPixels(*device, false);
  EXPECT_EQ(Frame(), before) << "the back buffer was written while its pixels were skipped";

  // Into a render target the same draw is made.
  DSTextureHandle rt;
  ASSERT_TRUE(MakeRenderTargetTexture(rt));
  plat::testdevice::SkipBackBufferPixels(*device, true);
  ASSERT_TRUE(rt->SetAsRenderTarget());
  device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  mark.Draw();
  device->SetRenderTarget(0, nullptr);
  plat::testdevice::SkipBackBufferPixels(*device, false);
  rt->CopyToSystemMemory();
  std::vector<uint32_t> level;
  ASSERT_EQ(rt->twin->ReadLevel(0, level), plat::D3D_OK);
  const uint32_t width = rt->twin->LevelWidth(0);
  ASSERT_GT(level.size(), size_t(208) * width + 208);
  EXPECT_EQ(level[size_t(208) * width + 208], 0xFF00FF00u);

  // Switched off, the same calls draw.
  mark.Draw();
  EXPECT_EQ(At(Frame(), 208, 208), 0xFF00FF00u);
}

}  // namespace
