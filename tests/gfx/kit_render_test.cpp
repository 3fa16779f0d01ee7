// The asset kit drawn from the generated data pack as the game screens draw it, and read back:
// every mesh under the normal game's camera and light with the 3D render states, and the
// resident module's background tile scrolling over the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/file/pak_file.h"
#include "engine/file/pak_hook.h"
#include "engine/geometry/projection.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model.h"
#include "engine/module/game_base.h"
#include "engine/render/render_state.h"
#include "engine/sprite/scroll_sprite.h"
#include "gfx_device.h"
#include "platform/os/clock.h"
#include "system/resident/resident_inst.h"
#include "tests/support/scoped_bindings.h"
#include "tools/mkassets/manifest.h"
#include "tests/support/scoped_globals.h"

namespace {

namespace fs = std::filesystem;
using gfxtest::Channel;

constexpr uint32_t kClear = 0xFFFF00FFu;  // a colour no kit picture uses
// Hole 7 of the griddle, where the models are placed.
const float kSpot[3] = {-0.01425f, 0.0f, 1.425f};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The normal game's camera: 20 degrees, straight down on the plate from high above it.
void SetNormalGameCamera(CMod_GameBase& module) {
  module.ResetCamera();
  module.SetProjectionFov(20);
  module.camera.eye = {2.48f, 43.1f, 1.45f};
  module.camera.pitch = -1.5707788f;
  module.camera.MoveFreeLook();
  module.camera.UpdateProjection();
  module.ApplyCamera();
}

class KitRender : public gfxtest::GfxDevice {
 protected:
  void SetUp() override {
    const fs::path pack = fs::path(BRG_BINARY_DIR) / "cabinet/d/BRGAME/hxdata/data.bin";
    if (!fs::exists(pack)) FAIL() << "the cabinet kit has not been generated in this build (build the cabinet target)";
    GfxDevice::SetUp();
    ASSERT_TRUE(pack_.Open(pack.c_str()));
    bindings_.Engine().dataFiles = &files_;
    manifest_ = mk::ParseManifest(ReadAll(fs::path(BRG_SOURCE_DIR) / "assets/manifest.txt"));
    SetNormalGameCamera(module_);
  }

  // One draw pass of a screen's 3D layer: the module's light as light 0, then Set3D; `lit`
  // false turns the lighting off again, which shows the texture as it is.
  std::vector<uint32_t> DrawPass(CDS_Model& model, bool lit) {
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    DSRenderState rs;
    EXPECT_TRUE(rs.Begin(g_DeviceInst));
    rs.Restore(rs);
    device->SetLight(0, module_.light.light);
    device->LightEnable(0, true);
    rs.Set3D();
    if (!lit) device->SetRenderState(plat::D3DRS_LIGHTING, 0);
    model.dirty = MODEL_DIRTY_ALL;
    model.Draw();
    return Frame();
  }

  // A mesh row as the screens' mesh lists give it, placed at kSpot with its animation played
  // to where the game stops it.
  void Place(CDS_Model& model, const mk::Asset& a) {
    const std::string name = ".\\" + a.name;
    const DSMeshListRow rows[] = {{name.c_str(), 0, static_cast<float>(a.GetReal("scale", 1))}, {nullptr, 0, 0}};
    std::vector<DSMeshHandle> meshes;
    ASSERT_EQ(LoadMeshList(rows, meshes), 1);
    ASSERT_TRUE(meshes[0] && meshes[0]->root) << a.name;
    model.SetMesh(meshes[0]);
    std::copy(kSpot, kSpot + 3, model.position);
    if (model.anime.Play(0.8f, 0.0f, 0.95f)) {
      model.anime.StartClock();
      for (int i = 0; i < 80; ++i) {
        plat::testclock::Advance(16);
        model.anime.Advance();
      }
    }
  }

  ScopedTestClock clock_{1000};
  CMEMPakFile pack_;
  PakDataFiles files_{pack_};
  ScopedBindings bindings_;
  std::vector<mk::Asset> manifest_;
  CMod_GameBase module_{nullptr, 0};
};

struct Spot {
  int x, y, half;  // the projected centre and half a world unit in pixels
};

Spot Projected() {
  DSScreenPoint at;
  float unitX = 0, unitY = 0;
  EXPECT_TRUE(ProjectToScreen(kSpot, at, unitX, unitY));
  return {static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(unitX / 2)};
}

// Lit about as bright as the picture itself: between 60 % of it and a faint highlight above.
bool OwnColour(uint32_t lit, uint32_t plain) {
  for (int s : {0, 8, 16}) {
    const int l = Channel(lit, s), p = Channel(plain, s);
    if (l < p * 6 / 10 - 8 || l > p + 24) return false;
  }
  return true;
}

TEST_F(KitRender, EveryMeshShowsItsOwnColoursWhereItIsProjected) {
  const Spot spot = Projected();
  ASSERT_GT(spot.half, 10);
  int meshes = 0;
  for (const mk::Asset& a : manifest_) {
    if (a.kind != "mesh") continue;
    ++meshes;
    CDS_Model model;
    Place(model, a);
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> plain = DrawPass(model, false), lit = DrawPass(model, true);
    int covered = 0, own = 0, total = 0;
    for (int y = spot.y - spot.half; y <= spot.y + spot.half; ++y) {
      for (int x = spot.x - spot.half; x <= spot.x + spot.half; ++x) {
        ++total;
        const uint32_t l = At(lit, x, y) & 0xFFFFFF;
        if (l == (kClear & 0xFFFFFF)) continue;
        ++covered;
        own += OwnColour(l, At(plain, x, y));
      }
    }
    if (own < total / 2) {
      Save(lit, ("kit_" + fs::path(a.name.substr(a.name.rfind('\\') + 1)).stem().string() + ".png").c_str());
    }
    EXPECT_GT(covered, total * 9 / 10) << a.name << ": " << covered << " of " << total << " pixels drawn";
    EXPECT_GE(own, total / 2) << a.name << ": " << own << " of " << total << " pixels in its own colours";
  }
  EXPECT_GE(meshes, 16);
}

// The top of a ball and of the plate face the light enough to show their material's colour.
TEST_F(KitRender, BallsAndPlateLitShowTheirMaterialColour) {
  const Spot spot = Projected();
  int checked = 0;
  for (const mk::Asset& a : manifest_) {
    const std::string shape = a.Get("shape");
    if (a.kind != "mesh" || (shape != "ball" && shape != "plate")) continue;
    CDS_Model model;
    Place(model, a);
    if (HasFatalFailure()) return;
    const plat::ColorValue diffuse = model.materialSets[0]->materials[0]->material.diffuse;
    const uint32_t plain = At(DrawPass(model, false), spot.x, spot.y);
    const uint32_t lit = At(DrawPass(model, true), spot.x, spot.y);
    const float factor[3] = {diffuse.b, diffuse.g, diffuse.r};
    for (int c = 0; c < 3; ++c) {
      const int want = static_cast<int>(Channel(plain, 8 * c) * factor[c]);
      // The light's faint specular part may add a little.
      EXPECT_NEAR(Channel(lit, 8 * c), want + 6, 12) << a.name << std::hex << " lit " << lit << " plain " << plain;
    }
    ++checked;
  }
  EXPECT_GE(checked, 9);
}

// The tile repeats edge to edge wherever the drift stands: nothing of the red behind it shows
// through, not even at the seams.
TEST_F(KitRender, ScrollingBackgroundCoversTheScreenWithItsTile) {
  CMod_ResourceInst resident(nullptr);
  resident.LoadSharedTextures();
  const DSTextureHandle& tile = resident.SharedTexture(0);
  ASSERT_FALSE(tile.Empty());
  CDS_ScrollSprite bg;
  bg.Init(tile, 0, 0, 1024, 768);
  for (uint32_t ms : {0u, 1234u, 3500u}) {
    plat::testclock::Advance(ms);
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    DSRenderState rs;
    ASSERT_TRUE(rs.Begin(g_DeviceInst));
    rs.Restore(rs);
    rs.Set2D();
    bg.Draw(rs);
    const std::vector<uint32_t> f = Frame();
    int red = 0;
    for (uint32_t c : f) red += Channel(c, 16) - Channel(c, 8) > 100;
    EXPECT_EQ(red, 0) << "at " << ms << " ms";
    if (red) Save(f, "kit_scroll.png");
  }
}

}  // namespace
