#include <gtest/gtest.h>

#include <vector>

#include "engine/device/camera_block.h"
#include "engine/device/device_inst.h"
#include "engine/device/device_search.h"
#include "tests/support/scoped_globals.h"

namespace {

std::vector<int> g_order;

class FakeObject : public CDSObject {
 public:
  explicit FakeObject(int tag, bool resetOk = true) : tag(tag), resetOk(resetOk) {}
  void OnLostDevice() override { g_order.push_back(-tag); }
  bool OnResetDevice() override {
    g_order.push_back(tag);
    return resetOk;
  }
  int tag;
  bool resetOk;
};

// Registers as the object factories do: the handle, then the owner.
uint32_t Register(CDSDeviceInst& inst, CDSObject& object) {
  object.handle = RegisterObject(&inst.objects, &object);
  if (object.handle) object.owner = &inst;
  return object.handle;
}

TEST(ObjectList, HandlesAreReusedLastFreedFirst) {
  CDSDeviceInst inst;
  FakeObject a(1), b(2), c(3), d(4), e(5), f(6);
  EXPECT_EQ(Register(inst, a), 1u);
  EXPECT_EQ(Register(inst, b), 2u);
  EXPECT_EQ(Register(inst, c), 3u);
  b.Release();
  EXPECT_EQ(b.handle, 0u);
  EXPECT_EQ(b.owner, nullptr);
  EXPECT_EQ(Register(inst, d), 2u);
  a.Release();
  c.Release();
  EXPECT_EQ(Register(inst, e), 3u);
  EXPECT_EQ(Register(inst, f), 1u);
  EXPECT_EQ(inst.objects.objects.size(), 3u);  // the registry never shrinks
  // An object with an owner already, a mismatched handle: refused.
  EXPECT_EQ(RegisterObject(&inst.objects, &d), 0u);
  EXPECT_EQ(UnregisterObject(&inst.objects, 1, &d), 0u);
  EXPECT_EQ(UnregisterObject(&inst.objects, 40, &d), 0u);
}

TEST(ObjectList, ReleasingAllLeavesObjectsAliveAndUnregistered) {
  auto inst = std::make_unique<CDSDeviceInst>();
  FakeObject a(1), b(2);
  Register(*inst, a);
  Register(*inst, b);
  inst.reset();  // the instance goes first
  EXPECT_EQ(a.owner, nullptr);
  EXPECT_EQ(b.handle, 0u);
  // Destroying the objects afterwards touches nothing.
}

TEST(ObjectList, EveryObjectIsToldEvenAfterOneFails) {
  CDSDeviceInst inst;
  FakeObject a(1), b(2, false), c(3);
  Register(inst, a);
  Register(inst, b);
  Register(inst, c);
  b.Release();
  Register(inst, b);  // back into place 2
  g_order.clear();
  inst.OnLostDevice();
  EXPECT_FALSE(inst.OnResetDevice());
  EXPECT_EQ(g_order, (std::vector<int>{-1, -2, -3, 1, 2, 3}));
  CDSDeviceInst empty;
  EXPECT_TRUE(empty.OnResetDevice());
}

TEST(CameraBlock, RightHandedFlagFollowsElement34) {
  CDSDeviceInst inst;
  DSCameraBlock block{};
  inst.camera = &block;
  ScopedGlobal<CDSDeviceInst*> published(g_DeviceInst, &inst);
  plat::Matrix m{};
  m._34 = -1.0f;  // a right-handed perspective
  m._11 = 2.0f;
  SetProjectionMatrix(m);
  EXPECT_EQ(block.rightHanded, 1u);
  EXPECT_EQ(block.projection._11, 2.0f);
  EXPECT_EQ(block.projectionCopy._34, -1.0f);
  m._34 = 1.0f;
  SetProjectionMatrix(m);
  EXPECT_EQ(block.rightHanded, 0u);
  SetViewMatrix({1, 2, 3}, {4, 5, 6}, m);
  EXPECT_EQ(block.lookAt.z, 6.0f);
  inst.camera = nullptr;  // the block is on the stack: the instance must not free it
}

TEST(DeviceSearch, FullScreenModeChoice) {
  using plat::DisplayMode;
  const uint32_t x8 = plat::D3DFMT_X8R8G8B8;
  const DisplayMode target{1024, 768, 60, x8};
  struct Case {
    const char* what;
    std::vector<DisplayMode> modes;
    DisplayMode expected;
  };
  const Case cases[] = {
      {"exact", {{1024, 768, 50, x8}, {1024, 768, 60, x8}, {1280, 1024, 60, x8}}, {1024, 768, 60, x8}},
      {"70 and 75 Hz: the first of the size", {{1024, 768, 70, x8}, {1024, 768, 75, x8}}, {1024, 768, 70, x8}},
      {"50 and 70 Hz: 50 weighed first, 70 never", {{1024, 768, 50, x8}, {1024, 768, 70, x8}}, {1024, 768, 50, x8}},
      {"only larger", {{1280, 1024, 75, x8}, {1600, 1200, 60, x8}}, {1280, 1024, 75, x8}},
      {"other formats are not weighed", {{1024, 768, 60, plat::D3DFMT_R5G6B5}, {1152, 864, 60, x8}}, {1152, 864, 60, x8}},
  };
  for (const Case& c : cases) {
    std::vector<DisplayMode> sorted = c.modes;
    std::sort(sorted.begin(), sorted.end(), DisplayModeLess);
    const DisplayMode got = PickFullscreenMode(sorted, x8, target);
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
    EXPECT_EQ(got.refreshRate, c.expected.refreshRate) << c.what;
  }
  EXPECT_EQ(BehaviourFlagsOf(VP_SOFTWARE) | plat::D3DCREATE_MULTITHREADED, 0x24u);
  EXPECT_EQ(BehaviourFlagsOf(VP_PURE_HARDWARE) | plat::D3DCREATE_MULTITHREADED, 0x54u);
  EXPECT_EQ(BehaviourFlagsOf(VP_MIXED), 0x80u);
}

}  // namespace
