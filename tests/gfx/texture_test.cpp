// Textures on the device: sizes, scales and copy modes, limits, loaders and the registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/file/pak_hook.h"
#include "engine/texture/texture_loader.h"
#include "gfx_device.h"
#include "platform/gfx/texture.h"
#include "tests/support/scoped_bindings.h"

namespace {

using namespace gfxtest;

// A pack stand-in: names to BMP images, served as the loaders' data files.
std::map<std::string, std::vector<uint8_t>> g_files;
class FakePak : public IDataFiles {
 public:
  DSFILE_DATA* Open(const char* name) override {
    auto it = g_files.find(name);
    if (it == g_files.end()) return nullptr;
    auto* view = new DSFILE_DATA;
    view->data = it->second.data();
    view->size = static_cast<uint32_t>(it->second.size());
    return view;
  }
};

class Textures : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    bindings_.Engine().dataFiles = &pak_;
  }
  void TearDown() override {
    g_files.clear();
    GfxDevice::TearDown();
  }
  FakePak pak_;
  ScopedBindings bindings_;
};

TEST_F(Textures, SizeScaleAndCopyByMode) {
  const struct {
    uint32_t w, h, mode, maxSide;
    uint32_t texW, texH, oneToOne;
    float uScale, vScale;
  } cases[] = {
      {100, 60, 0, 0, 128, 64, 1, 1.0f / 128, 1.0f / 64},
      {100, 60, 1, 0, 128, 64, 0, 1.0f / 100, 1.0f / 60},
      {256, 256, 0, 0, 256, 256, 1, 1.0f / 256, 1.0f / 256},
      {100, 60, 4, 0, 128, 64, 1, 1.0f / 128, 1.0f / 64},
      // Wider than the device takes: exactly the maximum, stretched even in mode 0.
      {100, 20, 0, 64, 64, 32, 0, 1.0f / 100, 1.0f / 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << c.mode);
    const uint32_t realMax = g_DeviceInst->ref->maxTextureWidth;
    if (c.maxSide) g_DeviceInst->ref->maxTextureWidth = g_DeviceInst->ref->maxTextureHeight = c.maxSide;
    DSTextureHandle t = Load(Noise(c.w, c.h, 3), c.mode);
    g_DeviceInst->ref->maxTextureWidth = g_DeviceInst->ref->maxTextureHeight = realMax;
    EXPECT_EQ(t->textureWidth, c.texW);
    EXPECT_EQ(t->textureHeight, c.texH);
    EXPECT_EQ(t->oneToOne, c.oneToOne);
    EXPECT_FLOAT_EQ(t->uScale, c.uScale);
    EXPECT_FLOAT_EQ(t->vScale, c.vScale);
    EXPECT_EQ(t->imageInfo.width, c.w);
    EXPECT_EQ(t->texture->LevelWidth(0), c.texW);
    EXPECT_EQ(t->format, plat::D3DFMT_A8R8G8B8);
  }
}

TEST_F(Textures, PaddingIsTransparentBlackAndNoFilterBecomesPoint) {
  plat::Picture two;
  two.width = 2;
  two.height = 1;
  two.argb = {0xFF000000, 0xFFFFFFFF};
  DSTextureHandle padded = Load(two, 0);
  std::vector<uint32_t> px;
  ASSERT_EQ(padded->texture->ReadLevel(0, px), plat::D3D_OK);
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF}));
  plat::Picture three = Noise(3, 1, 5);
  DSTextureHandle corner = Load(three, 0);
  ASSERT_EQ(corner->texture->ReadLevel(0, px), plat::D3D_OK);
  EXPECT_EQ(px, (std::vector<uint32_t>{three.argb[0], three.argb[1], three.argb[2], 0}));

  // Stretched with "no filter": nearest texels, no blend of neighbours.
  const DSTextureLoadParam none{0, FILTER_NONE, 1};
  DSTextureHandle point = Load(three, 1, &none);
  ASSERT_EQ(point->texture->ReadLevel(0, px), plat::D3D_OK);
  for (uint32_t p : px) EXPECT_TRUE(p == three.argb[0] || p == three.argb[1] || p == three.argb[2]) << std::hex << p;
}

TEST_F(Textures, FactoryRegistersAndDestructionLeaves) {
  DSTextureHandle a = Load(Noise(4, 4, 1));
  DSTextureHandle b = Load(Noise(4, 4, 2));
  EXPECT_EQ(a->owner, g_DeviceInst);
  EXPECT_EQ(a->handle, 1u);
  EXPECT_EQ(b->handle, 2u);
  textures.clear();
  a.Reset();
  EXPECT_EQ(g_DeviceInst->objects.objects[0], nullptr);
  EXPECT_EQ(Load(Noise(4, 4, 3))->handle, 1u);  // the freed place again
}

TEST_F(Textures, LoadersThroughThePackHook) {
  g_files[".\\data\\a.bmp"] = BmpOf(Noise(8, 8, 1));
  g_files["garbage"] = {1, 2, 3};
  for (int i : {0, 2, 3}) {
    char name[64];
    std::snprintf(name, sizeof name, ".\\data\\s_%03d.bmp", i);
    g_files[name] = BmpOf(Noise(10 + i, 4, i));
  }
  DSTextureHandle out = Load(Noise(2, 2, 9));
  EXPECT_TRUE(LoadTextureFile(".\\data\\a.bmp", out, 0, nullptr));
  EXPECT_EQ(out->imageInfo.width, 8u);
  for (const char* bad : {"garbage", "missing", "", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(LoadTextureFile(bad, out, 0, nullptr)) << (bad ? bad : "null");
    EXPECT_TRUE(out.Empty());
    EXPECT_EQ(out.UseCount(), 1u);
  }

  std::vector<DSTextureHandle> series;
  EXPECT_EQ(LoadTextureSeries(series, ".\\data\\s_%03d.bmp", 5), 3);
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[0]->imageInfo.width, 10u);
  EXPECT_EQ(series[1]->imageInfo.width, 12u);
  EXPECT_EQ(series[2]->imageInfo.width, 13u);

  const DSTextureListRow rows[] = {{".\\data\\a.bmp", 0}, {"missing", 1}, {".\\data\\s_002.bmp", 1}, {nullptr, 0}};
  std::vector<DSTextureHandle> list;
  EXPECT_EQ(LoadTextureList(list, rows), 3);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FALSE(list[0].Empty());
  EXPECT_TRUE(list[1].Empty());
  EXPECT_EQ(list[2]->oneToOne, 0u);  // mode 1 stretches
  EXPECT_EQ(LoadTextureList(list, rows + 3), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(Textures, NothingWithoutADeviceInstance) {
  while (g_DeviceInst) ReleaseDeviceInst();
  g_files["a"] = BmpOf(Noise(4, 4, 1));
  DSTextureHandle out;
  EXPECT_EQ(CreateTextureObject(), nullptr);
  EXPECT_FALSE(LoadTextureFile("a", out, 0, nullptr));
  EXPECT_FALSE(MakeRenderTargetTexture(out));
  EXPECT_TRUE(out.Empty());
}

TEST_F(Textures, DeviceChargesTextureMemory) {
  const uint32_t before = device->GetAvailableTextureMem();
  std::unique_ptr<plat::Texture> big;
  ASSERT_EQ(device->CreateTexture(2048, 1024, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &big), plat::D3D_OK);
  EXPECT_EQ(before - device->GetAvailableTextureMem(), 8u << 20);
  big.reset();
  EXPECT_EQ(device->GetAvailableTextureMem(), before);
  EXPECT_EQ(device->CreateTexture(4, 4, 1, plat::D3DUSAGE_RENDERTARGET, plat::D3DFMT_A8R8G8B8,
                                  plat::D3DPOOL_MANAGED, &big),
            plat::D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, plat::D3DFMT_R5G6B5, plat::D3DPOOL_MANAGED, &big),
            plat::D3DERR_INVALIDCALL);
}

}  // namespace
