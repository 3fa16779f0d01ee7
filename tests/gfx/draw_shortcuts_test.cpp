// The device's shortcuts are only for speed: each scene that one of them applies to is drawn
// with them off and on, and the back buffer must read back the same, byte for byte. Each scene
// also shows that its shortcut really is the one taken, so the comparison compares something.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite/quad.h"
#include "gfx_device.h"
#include "platform/gfx/draw_shortcuts.h"
#include "platform/gfx/texture.h"

namespace {

using namespace gfxtest;
using plat::DrawPlan;
using plat::Shortcut;

constexpr uint32_t kBackground = 0xFF204080;
constexpr uint32_t kTex = 1024, kPicH = 768;

class DrawShortcuts : public GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    // Noise in a 1024 x 1024 texture whose rows below 768 are transparent, as the loader pads
    // a screen picture; and a translucent copy.
    std::vector<uint32_t> texels = Noise(kTex, kPicH, 11).argb;
    texels.resize(size_t(kTex) * kTex, 0);
    std::vector<uint32_t> translucent = texels;
    for (uint32_t& t : translucent) t = (t & 0xFFFFFF) | 0x80000000u;
    opaque = Texture(texels);
    glass = Texture(translucent);
  }
  void TearDown() override {
    opaque.reset();
    glass.reset();
    GfxDevice::TearDown();
  }
  std::unique_ptr<plat::Texture> Texture(const std::vector<uint32_t>& texels) {
    std::unique_ptr<plat::Texture> t;
    EXPECT_EQ(device->CreateTexture(kTex, kTex, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED, &t), plat::D3D_OK);
    EXPECT_EQ(t->WriteLevel(0, texels.data()), plat::D3D_OK);
    return t;
  }
  // The 2D set-up with stage 0 as sprites use it: texel times vertex colour, or the vertex
  // colour alone without a texture.
  void Stages(plat::Texture* t) {
    Set2D();
    device->SetTexture(0, t);
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, t ? plat::D3DTOP_MODULATE : plat::D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, t ? plat::D3DTOP_MODULATE : plat::D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
    device->SetFVF(kFvfSpriteVertex);
  }

  // Everything in the back buffer, alpha as it is.
  std::vector<uint32_t> Raw() {
    std::vector<uint32_t> px(size_t(1024) * 768);
    EXPECT_EQ(device->ReadBackBuffer(0, 0, 1024, 768, px.data()), plat::D3D_OK);
    return px;
  }
  // The pixels in which a and b differ, and the first of them.
  static std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i] && n++ == 0) first = i;
    if (n == 0) return "";
    char text[160];
    std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %08x without, %08x with", n,
                  first % 1024, first / 1024, a[first], b[first]);
    return text;
  }

  std::unique_ptr<plat::Texture> opaque, glass;
};

// A strip of two triangles over the pixels left..right-1, top..bottom-1, corners half a
// pixel out, showing the texels from (tx, ty) one to a pixel (or scaled).
struct Quad {
  float left, top, right, bottom;
  uint32_t colour;
  float tx = 0, ty = 0, scale = 1;
  std::vector<DSVertexTL> Vertices() const {
    const float l = left - 0.5f, t = top - 0.5f, r = right - 0.5f, b = bottom - 0.5f;
    const float u0 = tx / kTex, v0 = ty / kTex;
    const float u1 = (tx + (right - left) * scale) / kTex, v1 = (ty + (bottom - top) * scale) / kTex;
    return {{l, t, 0, 1, colour, u0, v0}, {r, t, 0, 1, colour, u1, v0}, {l, b, 0, 1, colour, u0, v1},
            {r, b, 0, 1, colour, u1, v1}};
  }
};

TEST_F(DrawShortcuts, EveryShortcutDrawsWhatTheOrdinaryDrawDoes) {
  struct Scene {
    const char* what;
    std::function<void()> states;
    Quad quad;
    Shortcut taken;
    DrawPlan plan;
  };
  const auto none = [&] { Stages(nullptr); };
  const auto opaqueStages = [&] { Stages(opaque.get()); };
  const auto glassStages = [&] { Stages(glass.get()); };
  const Scene scenes[] = {
      {"one opaque colour over the whole screen", none, {-1, -1, 1025, 769, 0xFF336699}, Shortcut::Clear, {}},
      {"one opaque colour over the whole screen, unblended",
       [&] {
         Stages(nullptr);
         device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
       },
       {-1, -1, 1025, 769, 0xFFC08040},
       Shortcut::Clear,
       {}},
      {"a transparent colour blended away", none, {100, 100, 300, 200, 0x00FFFFFF}, Shortcut::LeftOut, {}},
      {"a transparent picture the alpha test drops",
       [&] {
         Stages(opaque.get());
         device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
       },
       {100, 100, 300, 200, 0x00FFFFFF},
       Shortcut::LeftOut,
       {}},
      {"an opaque screen picture at its natural size", opaqueStages, {0, 0, 1024, 768, 0xFFFFFFFF},
       Shortcut::TexelCopy, {}},
      {"an opaque screen picture at its natural size, a part of it", opaqueStages,
       {40, 30, 1000, 700, 0xFFFFFFFF, 17, 5}, Shortcut::TexelCopy, {}},
      {"a small opaque sprite at its natural size", opaqueStages, {300, 200, 364, 232, 0xFFFFFFFF, 40, 50},
       Shortcut::None, {true, true, true, true}},
      {"a translucent sprite at its natural size", glassStages, {300, 200, 364, 232, 0xFFFFFFFF, 40, 50},
       Shortcut::None, {true, true, true, false}},
      {"a tinted opaque picture at its natural size", opaqueStages, {0, 0, 1024, 768, 0xFF808080},
       Shortcut::None, {true, false, false, true}},
      {"an opaque picture scaled, opaque colour", opaqueStages, {0, 0, 1024, 700, 0xFFFFFFFF, 0, 0, 0.75f},
       Shortcut::None, {false, true, true, true}},
      {"a translucent colour over part of the screen", none, {100, 100, 300, 200, 0x80FF8000}, Shortcut::None,
       {false, false, false, false}},
  };
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.what);
    const std::vector<DSVertexTL> v = s.quad.Vertices();
    std::vector<uint32_t> frames[2];
    for (bool on : {false, true}) {
      plat::testdevice::SetDrawShortcuts(*device, on);
      s.states();
      device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, kBackground, 1.0f, 0);
      ASSERT_EQ(device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, v.data(), sizeof v[0]), plat::D3D_OK);
      frames[on] = Raw();
    }
    EXPECT_EQ(Differences(frames[0], frames[1]), "");

    // The shortcut the device takes for this draw: asked directly, with the same states.
    DrawPlan plan;
    const plat::DrawCall call =
        plat::DescribeDraw(kFvfSpriteVertex, plat::D3DPT_TRIANGLESTRIP, 2, v.data(), sizeof v[0]);
    EXPECT_EQ(plat::TryShortcut(*device, call, &plan), s.taken);
    EXPECT_EQ(plan, s.plan);
    plat::testdevice::SetDrawShortcuts(*device, false);
    EXPECT_EQ(plat::TryShortcut(*device, call, &plan), Shortcut::None) << "switched off";
    EXPECT_EQ(plan, DrawPlan{}) << "switched off";
  }
}

// A clear of the whole back buffer in one colour is a copy; a part of it, or depth, a clear.
TEST_F(DrawShortcuts, ClearsTheSameEitherWay) {
  struct Case {
    const char* what;
    bool whole;
    uint32_t flags;
    bool copied;
  };
  const Case cases[] = {
      {"the whole back buffer", true, plat::D3DCLEAR_TARGET, true},
      {"colour and depth", true, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, false},
      {"a rectangle", false, plat::D3DCLEAR_TARGET, false},
  };
  const plat::ClearRect rect{10, 20, 500, 400};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> frames[2];
    for (bool on : {false, true}) {
      plat::testdevice::SetDrawShortcuts(*device, on);
      device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, kBackground, 1.0f, 0);
      ASSERT_EQ(device->Clear(c.whole ? 0 : 1, c.whole ? nullptr : &rect, c.flags, 0xFFA0B0C0, 1.0f, 0), plat::D3D_OK);
      frames[on] = Raw();
    }
    EXPECT_EQ(Differences(frames[0], frames[1]), "");
    EXPECT_EQ(At(frames[1], 200, 200), 0xFFA0B0C0u);
    plat::testdevice::SetDrawShortcuts(*device, true);
    EXPECT_EQ(plat::TryClearShortcut(*device, c.whole ? 0 : 1, c.whole ? nullptr : &rect, c.flags, 0xFFA0B0C0),
              c.copied);
    plat::testdevice::SetDrawShortcuts(*device, false);
    EXPECT_FALSE(plat::TryClearShortcut(*device, 0, nullptr, plat::D3DCLEAR_TARGET, 0xFFA0B0C0)) << "switched off";
  }
}

}  // namespace
