// Meshes, materials and models drawn on the real GL device and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/file/file_data.h"
#include "engine/file/pak_hook.h"
#include "engine/geometry/projection.h"
#include "engine/geometry/rect.h"
#include "engine/mesh/d3d_mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_inst.h"
#include "engine/module/game_base.h"
#include "engine/render/render_state.h"
#include "engine/texture/texture.h"
#include "gfx_device.h"
#include "platform/gfx/depth_clear.h"
#include "platform/gfx/texture.h"
#include "platform/mesh/mesh.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace {

using plat::Vector3;

// The scenes are drawn in a square viewport at the top left of the back buffer.
constexpr int kSize = 256;
// The eye sits five units in front of the origin on the -z side. SetUp looks from it at the
// origin, and the lighting test measures its eye vectors from it, so both uses depend on this one
// value.
const Vector3 kEye{0, 0, -5};

// A quad facing the camera: x and y from -1 to 1 at z, with texture coordinates from the top
// left, as a .x mesh with one material whose emissive colour is given.
std::string QuadX(const char* emissive, float z) {
  char buf[1024];
  // The four corners are given clockwise from (-1, 1), so texture coordinate (0, 0) lands at the
  // top left as seen from the eye. The normal points to -z, towards the eye. The material's face
  // colour is opaque black, and %s fills the emissive colour, which is the last colour of the
  // Material block.
  std::snprintf(buf, sizeof buf,
                "xof 0303txt 0032\n"
                "Mesh Quad {\n 4;\n -1.0;1.0;%.2f;, 1.0;1.0;%.2f;, 1.0;-1.0;%.2f;, -1.0;-1.0;%.2f;;\n"
                " 2;\n 3;0,1,2;, 3;0,2,3;;\n"
                " MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
                " MeshTextureCoords { 4; 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;; }\n"
                " MeshMaterialList { 1; 2; 0,0;; Material { 0.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; %s;; } }\n"
                "}\n",
                z, z, z, z, emissive);
  // The buffer is copied into the returned string, so it need not outlive the call.
  return buf;
}

// Parses the text as a .x mesh into a new CD3DMesh. A failed parse is an EXPECT failure, so the
// test goes on and the handle is returned anyway.
DSMeshHandle LoadX(const std::string& text) {
  DSMeshHandle handle(new CD3DMesh());
  EXPECT_TRUE(LoadMeshFromMemory(handle.Get(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr,
                                 nullptr));
  return handle;
}

// Fixes the device so draws give predictable colours: no culling, no lighting, depth written but
// not tested, and clamped point sampling. One-texel and 2x2 textures then read back as exact texel
// colours.
class MeshRender : public gfxtest::GfxDevice {
 protected:
  void SetUp() override {
    GfxDevice::SetUp();
    device->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
    device->SetRenderState(plat::D3DRS_LIGHTING, 0);
    // With the depth test off, later draws simply cover earlier ones; ModelFade and the lighting
    // test switch it on themselves.
    device->SetRenderState(plat::D3DRS_ZENABLE, 0);
    device->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(plat::D3DRS_ZFUNC, plat::D3DCMP_LESSEQUAL);
    device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
    device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
    device->SetSamplerState(0, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, plat::D3DSAMP_ADDRESSV, plat::D3DTADDRESS_CLAMP);
    // Point filtering keeps each texel of the 2x2 picture a solid block instead of a blend, which
    // the texel checks rely on.
    device->SetSamplerState(0, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_POINT);
    device->SetSamplerState(0, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_POINT);
    // Only lights a test enables itself take part.
    for (uint32_t i = 0; i < plat::kMaxLights; ++i) device->LightEnable(i, false);
    SquareViewport();
    device->SetTransform(plat::D3DTS_WORLD, plat::MatrixIdentity());
    device->SetTransform(plat::D3DTS_VIEW, plat::MatrixLookAtLH(kEye, {0, 0, 0}, {0, 1, 0}));
    // A 60 degree field of view with aspect 1 matches the square viewport.
    device->SetTransform(plat::D3DTS_PROJECTION,
                         plat::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 3, 1.0f, 0.1f, 100.0f));
    ClearAll();
  }

  void SquareViewport() {
    // An ASSERT inside a helper ends only the helper on failure, not the calling test.
    ASSERT_EQ(device->SetViewport(plat::Viewport{0, 0, kSize, kSize, 0.0f, 1.0f}), plat::D3D_OK);
  }

  void ClearAll() {
    device->SetMaterial(plat::Material9{});
    // Clears to opaque black and depth 1, so an undrawn pixel reads 0 after Pixel masks off the
    // alpha.
    device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }

  // Reads back the whole frame on each call and keeps only RGB.
  uint32_t Pixel(int x, int y) { return At(Frame(), x, y) & 0xFFFFFF; }

  // With clamping and point sampling, every sample of this one-texel texture is argb.
  DSTextureHandle SolidTexture(uint32_t argb) {
    plat::Picture p;
    p.width = p.height = 1;
    p.argb = {argb};
    return Load(p);
  }

  // Where a world point lands in pixels (pixel centres on whole numbers).
  void Project(const Vector3& p, float* x, float* y) {
    plat::Matrix view, projection;
    device->GetTransform(plat::D3DTS_VIEW, &view);
    device->GetTransform(plat::D3DTS_PROJECTION, &projection);
    // Applies view then projection and leaves out the world matrix, so p must already be in world
    // space. NDC x from -1 to 1 maps to 0..kSize, and y is flipped because rows run down. For
    // example, the origin gives c.x = 0 and lands at (128, 128).
    const plat::Vector4 c = plat::Vec3Transform(p, plat::MatrixMultiply(view, projection));
    *x = (c.x / c.w + 1.0f) * 0.5f * kSize;
    *y = (1.0f - c.y / c.w) * 0.5f * kSize;
  }
};

using gfxtest::Channel;

// Builds a unit sphere at the origin whose normals equal its positions. The seam column and the
// poles are duplicated, so there are (rings+1)*(segments+1) vertices. With 48 and 96 that is 4753
// vertices and 9216 triangles.
std::shared_ptr<plat::Mesh> Sphere(int rings, int segments) {
  const uint32_t n = static_cast<uint32_t>((rings + 1) * (segments + 1));
  auto mesh = std::make_shared<plat::Mesh>(0, plat::FVF_XYZ | plat::FVF_NORMAL,
                                           static_cast<uint32_t>(rings * segments * 2), n);
  for (int r = 0; r <= rings; ++r) {
    for (int s = 0; s <= segments; ++s) {
      // th is the angle from +y (0 at the top pole, pi at the bottom), and ph runs around the y
      // axis.
      const float th = std::numbers::pi_v<float> * r / rings, ph = 2 * std::numbers::pi_v<float> * s / segments;
      const Vector3 v{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      // Vertices are stored ring by ring, segments+1 per ring.
      const uint32_t i = static_cast<uint32_t>(r * (segments + 1) + s);
      mesh->SetPosition(i, v);
      mesh->SetNormal(i, v);
    }
  }
  auto idx = mesh->Indices();
  size_t k = 0;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + static_cast<uint32_t>(segments) + 1;
      // Each grid cell gives two triangles. a is (r, s) and b is the same column one ring lower,
      // so k ends at rings*segments*6.
      for (uint32_t v : {a, b, a + 1, a + 1, b, b + 1}) idx[k++] = v;
    }
  }
  return mesh;
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// For sampled vertices facing the eye, the test recomputes the fixed-function colour (emissive +
// ambient + diffuse, clamped, then specular) and compares it with the pixel the vertex projects
// to.
TEST_F(MeshRender, LitSphereFollowsTheLightingFormula) {
  device->SetRenderState(plat::D3DRS_LIGHTING, 1);
  device->SetRenderState(plat::D3DRS_SPECULARENABLE, 1);
  device->SetRenderState(plat::D3DRS_AMBIENT, 0xFF404040u);
  // Fields in use order: diffuse, ambient, specular (0.5, used below), emissive, power 10.
  const plat::Material9 m{{0.8f, 0.6f, 0.4f, 1.0f}, {0.2f, 0.3f, 0.4f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
                          {0.05f, 0.0f, 0.0f, 1.0f}, 10.0f};
  device->SetMaterial(m);
  plat::Light9 light{};
  light.type = plat::D3DLIGHT_DIRECTIONAL;
  // The direction the light travels; toLight below is its negation.
  light.direction = plat::Vec3Normalize({-1, -2, 1});
  light.diffuse = {1.0f, 0.9f, 0.8f, 1.0f};
  light.specular = {0.6f, 0.6f, 0.6f, 1.0f};
  light.ambient = {0.1f, 0.1f, 0.1f, 1.0f};
  device->SetLight(0, light);
  device->LightEnable(0, true);
  // Depth testing hides the far half of the sphere, since culling is off.
  device->SetRenderState(plat::D3DRS_ZENABLE, 1);
  const auto sphere = Sphere(48, 96);
  ASSERT_EQ(device->DrawMeshSubset(*sphere, 0), plat::D3D_OK);
  const std::vector<uint32_t> pixels = Frame();

  const Vector3 toLight = plat::Vec3Scale(light.direction, -1.0f);
  // The render state's 0x40 ambient as a fraction, about 0.251; it is added to the light's own
  // ambient of 0.1.
  const float global = 0x40 / 255.0f;
  int checked = 0;
  // Every 11th vertex is taken, about 433 of the 4753, spread over all rings.
  for (uint32_t v = 0; v < sphere->GetNumVertices(); v += 11) {
    const Vector3 p = sphere->Position(v), n = sphere->Normal(v);
    const Vector3 toEye = plat::Vec3Normalize(plat::Vec3Subtract(kEye, p));
    // A dot of at least 0.5 keeps vertices within 60 degrees of the eye direction, so their pixel
    // lies well inside the silhouette.
    if (Dot(n, toEye) < 0.5f) continue;  // facing away or seen at a grazing angle
    const float nl = std::max(Dot(n, toLight), 0.0f);
    // The half vector between eye and light gives the specular term, which is zero where the
    // surface faces away from the light.
    const Vector3 h = plat::Vec3Normalize(plat::Vec3Add(toEye, toLight));
    const float spec = nl > 0 ? std::pow(std::max(Dot(n, h), 0.0f), m.power) : 0.0f;
    const float md[3] = {m.diffuse.r, m.diffuse.g, m.diffuse.b}, ma[3] = {m.ambient.r, m.ambient.g, m.ambient.b};
    const float me[3] = {m.emissive.r, m.emissive.g, m.emissive.b}, ld[3] = {1.0f, 0.9f, 0.8f};
    float x, y;
    Project(p, &x, &y);
    // Rounding picks the nearest pixel, since Project puts pixel centres on whole numbers.
    const uint32_t got = At(pixels, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    for (int c = 0; c < 3; ++c) {
      // For red at nl = 0.5: 0.05 + 0.2 * (0.251 + 0.1) + 0.8 * 1.0 * 0.5 ≈ 0.520. Specular is
      // added after this clamp, scaled by 0.5 * 0.6.
      const float lit = std::min(me[c] + ma[c] * (global + 0.1f) + md[c] * ld[c] * nl, 1.0f);
      const float want = std::min(lit + 0.5f * 0.6f * spec, 1.0f) * 255.0f;
      // c = 0, 1, 2 reads bits 16, 8 and 0, that is red, green and blue, within 4 levels.
      EXPECT_NEAR(Channel(got, 16 - 8 * c), want, 4.0) << "vertex " << v << " channel " << c;
    }
    ++checked;
  }
  // More than 50 vertices must be checked, so a loop that skipped everything cannot pass.
  EXPECT_GT(checked, 50) << checked;
}

TEST_F(MeshRender, TexturedMeshShowsItsTexelsTheRightWayUp) {
  DSMeshHandle quad = LoadX(QuadX("0.0;0.0;0.0", 0.0f));
  CDS_Model model;
  model.SetMesh(quad);
  plat::Picture texels;
  texels.width = texels.height = 2;
  texels.argb = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  model.materialSets[0]->materials[0]->texture = Load(texels);
  model.Draw();
  float l, top, r, bottom;
  Project({-0.5f, 0.5f, 0}, &l, &top);
  Project({0.5f, -0.5f, 0}, &r, &bottom);
  // Half a unit from the centre at distance 5 projects to about 105.8 and 150.2 on both axes. The
  // checks therefore read pixels 105 and 150, the middle of each quadrant.
  const int x0 = static_cast<int>(l), x1 = static_cast<int>(r), y0 = static_cast<int>(top), y1 = static_cast<int>(bottom);
  EXPECT_EQ(Pixel(x0, y0), 0xFF0000u);
  EXPECT_EQ(Pixel(x1, y0), 0x00FF00u);
  EXPECT_EQ(Pixel(x0, y1), 0x0000FFu);
  EXPECT_EQ(Pixel(x1, y1), 0xFFFFFFu);
  // The quad's edge at x = -1 projects to about 83.7, so pixel (2, 2) is left black.
  EXPECT_EQ(Pixel(2, 2), 0u);
}

TEST_F(MeshRender, SecondTextureBlendsByTheFactor) {
  DSMeshHandle quad = LoadX(QuadX("0.0;0.0;0.0", 0.0f));
  struct Case {
    float factor;
    uint32_t want;
  };
  // Factor 0 shows the first texture (red), 1 the second (blue), and 0.5 half of each.
  for (const Case& c : {Case{0.0f, 0xFF0000u}, Case{0.5f, 0x800080u}, Case{1.0f, 0x0000FFu}}) {
    ClearAll();
    CDS_Model model;
    model.SetMesh(quad);
    model.materialSets[0]->materials[0]->texture = SolidTexture(0xFFFF0000u);
    model.SetSecondTexture(SolidTexture(0xFF0000FFu));
    // Setting a second texture turns the material into the two-texture kind.
    ASSERT_EQ(model.materialSets[0]->materials[0]->type, MATERIAL_TEX2);
    model.SetTextureBlend(c.factor);
    model.Draw();
    const uint32_t got = Pixel(kSize / 2, kSize / 2);
    for (int shift : {16, 8, 0}) {
      // One level of slack covers 0x7F against 0x80.
      EXPECT_NEAR(Channel(got, shift), Channel(c.want, shift), 1) << "factor " << c.factor;
    }
    // The second stage is off again after the subset.
    EXPECT_EQ(device->GetTextureStageState(1, plat::D3DTSS_COLOROP), plat::D3DTOP_DISABLE);
  }
}

TEST_F(MeshRender, TwoTextureBeginSetsTheStagesByFactor) {
  DSMaterialInfo_TEX2 m;
  m.texture = SolidTexture(0xFFFF0000u);
  m.texture2 = SolidTexture(0xFF0000FFu);
  const plat::Texture* first = m.texture->texture.get();
  const plat::Texture* second = m.texture2->texture.get();

  m.factor = 0.5f;
  // Begin returns the material it sets.
  EXPECT_EQ(m.Begin(device), &m.material);
  // A factor between 0 and 1 needs the blending stage, so End must be called afterwards.
  EXPECT_EQ(m.flags, MATERIAL_CALL_END | MATERIAL_OWN_DRAW);
  // The factor goes in the alpha byte: 0.5 * 255 = 127.5 becomes 0x7F, and the colour bytes are
  // zero.
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_TEXTUREFACTOR), 0x7F000000u);
  EXPECT_EQ(device->GetTexture(0), first);
  EXPECT_EQ(device->GetTexture(1), second);
  EXPECT_EQ(device->GetTextureStageState(1, plat::D3DTSS_COLOROP), plat::D3DTOP_BLENDFACTORALPHA);
  EXPECT_EQ(device->GetTextureStageState(1, plat::D3DTSS_ALPHAOP), plat::D3DTOP_SELECTARG2);
  m.End(device);
  EXPECT_EQ(device->GetTextureStageState(1, plat::D3DTSS_COLOROP), plat::D3DTOP_DISABLE);
  // End switches stage 1 off and unbinds its texture.
  EXPECT_EQ(device->GetTexture(1), nullptr);

  // A marker value that shows whether the factor is written at the ends.
  device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
  m.factor = 1.0f;
  m.Begin(device);
  // Factor 1 draws the second texture alone in stage 0, with no End needed and the factor left as
  // it was.
  EXPECT_EQ(m.flags, 0u);
  EXPECT_EQ(device->GetTexture(0), second);
  EXPECT_EQ(device->GetTextureStageState(1, plat::D3DTSS_COLOROP), plat::D3DTOP_DISABLE);
  EXPECT_EQ(device->GetRenderState(plat::D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);

  // Factor 0 draws the first texture alone, and stage 1 stays empty.
  m.factor = 0.0f;
  m.Begin(device);
  EXPECT_EQ(m.flags, 0u);
  EXPECT_EQ(device->GetTexture(0), first);
  EXPECT_EQ(device->GetTexture(1), nullptr);
}

// Files served to the loaders as the data pack would.
std::map<std::string, std::vector<uint8_t>> g_pack;
// Serves g_pack entries by exact path and returns nullptr for any other path.
class FromPack : public IDataFiles {
 public:
  DSFILE_DATA* Open(const char* path) override {
    const auto it = g_pack.find(path);
    if (it == g_pack.end()) return nullptr;
    auto* view = new DSFILE_DATA();
    // The view points into the vector held in g_pack without copying, so the entry must stay there
    // while the view is read.
    view->data = it->second.data();
    view->size = static_cast<uint32_t>(it->second.size());
    return view;
  }
};

TEST_F(MeshRender, MeshTexturesComeFromTheMeshFolderAndLoadOnce) {
  plat::Picture texel;
  texel.width = texel.height = 1;
  texel.argb = {0xFF00FF00u};
  // The picture exists only beside the mesh, not under maps. The texture loads only if the loader
  // drops the material's folder and looks in the mesh's folder.
  g_pack["data\\mesh\\pic.bmp"] = gfxtest::BmpOf(texel);
  // Two materials name the same picture with a folder of their own; a third names a missing one.
  const std::string x =
      "xof 0303txt 0032\n"
      "Mesh Quad {\n 4;\n -1.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;-1.0;0.0;, -1.0;-1.0;0.0;;\n"
      " 2;\n 3;0,1,2;, 3;0,2,3;;\n"
      " MeshTextureCoords { 4; 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;; }\n"
      " MeshMaterialList { 3; 2; 0,1;;\n"
      "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"maps\\\\pic.bmp\"; } }\n"
      "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"maps\\\\pic.bmp\"; } }\n"
      "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"none.bmp\"; } }\n"
      " }\n"
      "}\n";
  g_pack["data\\mesh\\quad.x"] = std::vector<uint8_t>(x.begin(), x.end());
  DSMeshHandle mesh;
  bool loaded = false;
  {
    FromPack pack;
    ScopedBindings bindings;
    bindings.Engine().dataFiles = &pack;
    // The pack and the bindings live only in this block, around the load alone.
    loaded = LoadMeshFile("data\\mesh\\quad.x", mesh);
  }
  // Cleared before drawing, so the draw below shows texture data already loaded, not read from the
  // pack.
  g_pack.clear();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(mesh->materialSets.size(), 1u);
  const auto& materials = mesh->materialSets[0]->materials;
  ASSERT_EQ(materials.size(), 3u);
  ASSERT_TRUE(materials[0]->texture);
  // Both names give one shared texture object, and the missing picture leaves an empty texture
  // rather than failing the load.
  EXPECT_EQ(materials[0]->texture.Get(), materials[1]->texture.Get());
  EXPECT_FALSE(materials[2]->texture);

  CDS_Model model;
  model.SetMesh(mesh);
  model.Draw();
  // Face 0 uses material 0, and this point, further up than left of centre, lies in that face.
  EXPECT_EQ(Pixel(kSize / 2 - 20, kSize / 2 - 40), 0x00FF00u);  // the upper triangle
}

// The emissive colour is white, so the pixel would be white if the subset were drawn with an empty
// set.
TEST_F(MeshRender, SubsetWithoutMaterialIsSkipped) {
  DSMeshHandle quad = LoadX(QuadX("1.0;1.0;1.0", 0.0f));
  CDS_Model model;
  model.SetMesh(quad);
  DSMaterialSet& set = *model.materialSets[0];
  ClearMaterialSet(set);  // a set left short
  model.Draw();
  EXPECT_EQ(Pixel(kSize / 2, kSize / 2), 0u);
}

class ModelFade : public MeshRender {
 protected:
  void SetUp() override {
    MeshRender::SetUp();
    device->SetRenderState(plat::D3DRS_LIGHTING, 1);  // emissive colour, diffuse alpha
    device->SetRenderState(plat::D3DRS_ZENABLE, 1);
    device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA);
    device->SetRenderState(plat::D3DRS_DESTBLEND, plat::D3DBLEND_INVSRCALPHA);
    // The faded alpha is the material's: it shows where stage 0 takes alpha from the lit colour.
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
    ASSERT_TRUE(rs.Begin(g_DeviceInst));
    SquareViewport();  // Begin takes the whole back buffer
    red = LoadX(QuadX("1.0;0.0;0.0", 0.0f));
    green = LoadX(QuadX("0.0;1.0;0.0", 0.0f));
    inst.current->SetMesh(red);
    // Marks everything dirty so the transform is rebuilt before the first draw.
    inst.current->dirty = MODEL_DIRTY_ALL;
    // Halfway through a 512 ms change, in frames of 16 ms.
    inst.ChangeMesh(green, 512);
    inst.current->position[2] = 1.0f;  // behind the old model: only the depth clear lets it show
    inst.current->dirty |= MODEL_DIRTY_POSITION;
    // 16 frames of 16 ms are 256 ms, half of the 512 ms change.
    for (int i = 0; i < 16; ++i) {
      plat::testclock::Advance(16);
      inst.modelFade.Update();
    }
  }
  ScopedTestClock clock_{1000};
  DSMeshHandle red, green;
  DSModelInst inst;
  DSRenderState rs;
};

TEST_F(ModelFade, NewModelFadesInOverTheOld) {
  inst.Draw(DSRect{0, 0, kSize, kSize}, rs);
  // Old: alpha 255 x 0.7 = 178 over black; new: 255 x 0.575 = 146 over that.
  const uint32_t got = Pixel(kSize / 2, kSize / 2);
  // 178 * 109 / 255 ≈ 76 is left of the old red under the new green's 146.
  EXPECT_NEAR(Channel(got, 16), 178 * (255 - 146) / 255, 2);
  EXPECT_NEAR(Channel(got, 8), 146, 2);
  EXPECT_EQ(Channel(got, 0), 0);
}

// Right and bottom below left and top leave the depth clear out, so the new model behind the old
// one fails the depth test and only the old red shows.
TEST_F(ModelFade, InvertedRectangleClearsNoDepth) {
  inst.Draw(DSRect{100, 100, -50, -50}, rs);
  const uint32_t got = Pixel(kSize / 2, kSize / 2);
  EXPECT_NEAR(Channel(got, 16), 178, 2);
  EXPECT_EQ(Channel(got, 8), 0);
}

// A module's camera reaches the device through a draw pass's render state, and a world point
// projected through it lands where the mesh placed there is drawn.
TEST_F(MeshRender, ModuleCameraProjectsWhereTheMeshIsDrawn) {
  ASSERT_NE(g_DeviceInst->camera, nullptr);
  CMod_GameBase module(nullptr, 0);
  module.ResetCamera();  // eye (0, 0, -1) towards the origin, 40 degrees, 4:3
  module.ApplyCamera();

  DSRenderState rs;
  ASSERT_TRUE(rs.Begin(g_DeviceInst));
  // After Restore, the device transforms must equal the module camera's; memcmp demands identical
  // bits, not close values.
  rs.Restore(rs);
  plat::Matrix view, projection;
  device->GetTransform(plat::D3DTS_VIEW, &view);
  device->GetTransform(plat::D3DTS_PROJECTION, &projection);
  EXPECT_EQ(std::memcmp(&view, &module.camera.view, sizeof view), 0);
  EXPECT_EQ(std::memcmp(&projection, &module.camera.projection, sizeof projection), 0);

  const float point[3] = {0.1f, 0.2f, 0.0f};
  DSScreenPoint at;
  float unitX = 0, unitY = 0;
  // With rs begun, the screen is the 1024 x 768 back buffer centred at (512, 384). cot(20°) ≈
  // 2.747, giving at.x ≈ 617.5, at.y ≈ 173.0 and unitY ≈ 1055 pixels per unit.
  ASSERT_TRUE(ProjectToScreen(point, at, unitX, unitY));
  // At distance 1 with a 40 degree field of view: one unit is cot(20 deg) half-heights.
  const float cot = 1.0f / std::tan(20.0f * std::numbers::pi_v<float> / 180.0f);
  EXPECT_NEAR(at.x, 512.0f + 0.1f * cot / (4.0f / 3.0f) * 512.0f, 0.01f);
  EXPECT_NEAR(at.y, 384.0f - 0.2f * cot * 384.0f, 0.01f);
  EXPECT_NEAR(unitY, cot * 384.0f, 0.01f);

  rs.Set3D();
  DSMeshHandle quad = LoadX(QuadX("1.0;1.0;1.0", 0.0f));
  CDS_Model model;
  model.SetMesh(quad);
  for (int i = 0; i < 3; ++i) {
    model.position[i] = point[i];
    // Scaling 0.02 makes the quad reach 0.02 units either side of the point.
    model.scale[i] = 0.02f;
  }
  model.dirty = MODEL_DIRTY_ALL;
  model.Draw();
  const std::vector<uint32_t> f = Frame();
  // The quad reaches 0.02 either side of the point.
  EXPECT_EQ(At(f, static_cast<int>(at.x), static_cast<int>(at.y)) & 0xFFFFFF, 0xFFFFFFu);
  // 0.015 units right of the point is still on the quad; 0.04 units is beyond it.
  EXPECT_EQ(At(f, static_cast<int>(at.x + 0.015f * unitX), static_cast<int>(at.y)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(f, static_cast<int>(at.x + 0.04f * unitX), static_cast<int>(at.y)) & 0xFFFFFF, 0u);
  // The screen centre, the projection of the origin, is left undrawn.
  EXPECT_EQ(At(f, 512, 384) & 0xFFFFFF, 0u);
}

}  // namespace
