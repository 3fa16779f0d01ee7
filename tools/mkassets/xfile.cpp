#include "tools/mkassets/xfile.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace mk {
namespace {

constexpr float kPi = 3.14159265f;
// The share of a material's colour that needs no light: the sides away from the light stay
// readable, and the sides towards it reach the full colour under the screens' one light.
constexpr float kGlow = 0.3f;

std::string F(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
  return buf;
}

void Indent(std::ostringstream& o, int depth) { o << std::string(static_cast<size_t>(depth) * 2, ' '); }

void WriteMaterial(std::ostringstream& o, const XMaterial& m, int d) {
  Indent(o, d); o << "Material {\n";
  Indent(o, d + 1); o << F(m.diffuse[0]) << ";" << F(m.diffuse[1]) << ";" << F(m.diffuse[2]) << ";" << F(m.diffuse[3]) << ";;\n";
  Indent(o, d + 1); o << F(m.power) << ";\n";
  Indent(o, d + 1); o << F(m.specular[0]) << ";" << F(m.specular[1]) << ";" << F(m.specular[2]) << ";;\n";
  Indent(o, d + 1); o << F(m.emissive[0]) << ";" << F(m.emissive[1]) << ";" << F(m.emissive[2]) << ";;\n";
  if (!m.texture.empty()) {
    Indent(o, d + 1); o << "TextureFilename { \"" << m.texture << "\"; }\n";
  }
  Indent(o, d); o << "}\n";
}

template <size_t N>
void WriteVectors(std::ostringstream& o, const std::vector<std::array<float, N>>& v, int d) {
  Indent(o, d); o << v.size() << ";\n";
  for (size_t i = 0; i < v.size(); ++i) {
    Indent(o, d);
    for (size_t k = 0; k < N; ++k) o << F(v[i][k]) << ";";
    o << (i + 1 < v.size() ? "," : ";") << "\n";
  }
}

void WriteFaces(std::ostringstream& o, const std::vector<std::array<int, 3>>& faces, int d) {
  Indent(o, d); o << faces.size() << ";\n";
  for (size_t i = 0; i < faces.size(); ++i) {
    Indent(o, d);
    o << "3;" << faces[i][0] << "," << faces[i][1] << "," << faces[i][2] << ";" << (i + 1 < faces.size() ? "," : ";") << "\n";
  }
}

void WriteMesh(std::ostringstream& o, const XMesh& m, int d) {
  Indent(o, d); o << "Mesh " << m.name << " {\n";
  WriteVectors(o, m.positions, d + 1);
  WriteFaces(o, m.faces, d + 1);
  if (!m.normals.empty()) {
    Indent(o, d + 1); o << "MeshNormals {\n";
    WriteVectors(o, m.normals, d + 2);
    WriteFaces(o, m.faces, d + 2);
    Indent(o, d + 1); o << "}\n";
  }
  if (!m.uvs.empty()) {
    Indent(o, d + 1); o << "MeshTextureCoords {\n";
    WriteVectors(o, m.uvs, d + 2);
    Indent(o, d + 1); o << "}\n";
  }
  Indent(o, d + 1); o << "MeshMaterialList {\n";
  Indent(o, d + 2); o << m.materials.size() << ";\n";
  Indent(o, d + 2); o << m.faceMaterial.size() << ";\n";
  for (size_t i = 0; i < m.faceMaterial.size(); ++i) {
    Indent(o, d + 2); o << m.faceMaterial[i] << (i + 1 < m.faceMaterial.size() ? "," : ";") << "\n";
  }
  for (const XMaterial& mat : m.materials) WriteMaterial(o, mat, d + 2);
  Indent(o, d + 1); o << "}\n";
  Indent(o, d); o << "}\n";
}

void WriteFrame(std::ostringstream& o, const XFrame& f, int d) {
  Indent(o, d); o << "Frame " << f.name << " {\n";
  Indent(o, d + 1); o << "FrameTransformMatrix {\n";
  Indent(o, d + 2);
  for (int i = 0; i < 16; ++i) o << F(f.matrix[i]) << (i < 15 ? "," : ";;");
  o << "\n";
  Indent(o, d + 1); o << "}\n";
  for (const XMesh& m : f.meshes) WriteMesh(o, m, d + 1);
  for (const XFrame& c : f.children) WriteFrame(o, c, d + 1);
  Indent(o, d); o << "}\n";
}

void WriteAnimationSet(std::ostringstream& o, const XAnimationSet& s) {
  o << "AnimationSet " << s.name << " {\n";
  for (const XAnimation& a : s.animations) {
    o << "  Animation {\n    { " << a.frame << " }\n";
    for (const XKeys& k : a.keys) {
      o << "    AnimationKey {\n      " << k.type << ";\n      " << k.keys.size() << ";\n";
      for (size_t i = 0; i < k.keys.size(); ++i) {
        o << "      " << k.keys[i].first << ";" << k.keys[i].second.size() << ";";
        for (size_t v = 0; v < k.keys[i].second.size(); ++v) o << F(k.keys[i].second[v]) << (v + 1 < k.keys[i].second.size() ? "," : "");
        o << ";;" << (i + 1 < k.keys.size() ? "," : ";") << "\n";
      }
      o << "    }\n";
    }
    o << "  }\n";
  }
  o << "}\n";
}

// ---- shapes

XMaterial Textured(const std::string& tex, std::array<float, 4> diffuse = {1, 1, 1, 1}) {
  XMaterial m;
  m.diffuse = diffuse;
  m.texture = tex;
  return m;
}

// A UV sphere squashed by sy, from latitude lat0 to lat1 (0 = top pole, pi = bottom pole).
XMesh Sphere(const std::string& name, float r, float sy, float lat0, float lat1, int material, bool normals) {
  XMesh m;
  m.name = name;
  constexpr int kSeg = 16, kRings = 10;
  for (int j = 0; j <= kRings; ++j) {
    const float lat = lat0 + (lat1 - lat0) * j / kRings;
    for (int i = 0; i <= kSeg; ++i) {
      const float lon = 2 * kPi * i / kSeg;
      const float nx = std::sin(lat) * std::cos(lon), ny = std::cos(lat), nz = std::sin(lat) * std::sin(lon);
      m.positions.push_back({r * nx, r * sy * ny, r * nz});
      if (normals) {
        const float len = std::sqrt(nx * nx + ny * ny / (sy * sy) + nz * nz);
        m.normals.push_back({nx / len, ny / sy / len, nz / len});
      }
      m.uvs.push_back({static_cast<float>(i) / kSeg, lat / kPi});
    }
  }
  for (int j = 0; j < kRings; ++j)
    for (int i = 0; i < kSeg; ++i) {
      const int a = j * (kSeg + 1) + i, b = a + kSeg + 1;
      m.faces.push_back({a, a + 1, b});
      m.faces.push_back({a + 1, b + 1, b});
    }
  m.faceMaterial.assign(m.faces.size(), material);
  return m;
}

// The mesh seen from inside too: a copy of every face turned the other way, with its normals
// reversed. The half shells need it once they swing open.
XMesh TwoSided(XMesh m) {
  const int n = static_cast<int>(m.positions.size());
  for (int i = 0; i < n; ++i) {
    m.positions.push_back(m.positions[i]);
    const auto& nv = m.normals[i];
    m.normals.push_back({-nv[0], -nv[1], -nv[2]});
    m.uvs.push_back(m.uvs[i]);
  }
  const size_t faces = m.faces.size();
  for (size_t f = 0; f < faces; ++f) {
    m.faces.push_back({m.faces[f][0] + n, m.faces[f][2] + n, m.faces[f][1] + n});
    m.faceMaterial.push_back(m.faceMaterial[f]);
  }
  return m;
}

// An axis-aligned box; faces 0-1 the top, the rest the sides and the bottom.
XMesh Box(const std::string& name, float w, float hgt, float d, float y0, bool openTop) {
  XMesh m;
  m.name = name;
  const float x0 = -w / 2, x1 = w / 2, z0 = -d / 2, z1 = d / 2, y1 = y0 + hgt;
  struct Side { std::array<float, 3> n; std::array<std::array<float, 3>, 4> p; };
  std::vector<Side> sides = {
      {{0, 1, 0}, {{{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}}},
      {{0, -1, 0}, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}}},
      {{0, 0, 1}, {{{x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}}}},
      {{0, 0, -1}, {{{x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}}}},
      {{1, 0, 0}, {{{x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}}}},
      {{-1, 0, 0}, {{{x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}}}},
  };
  if (openTop) sides.erase(sides.begin());
  for (size_t s = 0; s < sides.size(); ++s) {
    const int base = static_cast<int>(m.positions.size());
    for (int k = 0; k < 4; ++k) {
      m.positions.push_back(sides[s].p[k]);
      m.normals.push_back(sides[s].n);
      m.uvs.push_back({(sides[s].p[k][0] - x0) / w, (z1 - sides[s].p[k][2]) / d});
    }
    // Clockwise when seen from outside: the front side of a left-handed scene.
    m.faces.push_back({base, base + 1, base + 2});
    m.faces.push_back({base, base + 2, base + 3});
    const int material = (!openTop && s == 0) ? 0 : 1;
    m.faceMaterial.push_back(material);
    m.faceMaterial.push_back(material);
  }
  return m;
}

std::array<float, 16> Translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

// A frame at rest where its parent is unless a matrix moves it.
XFrame Frame(std::string name, std::vector<XMesh> meshes, std::vector<XFrame> children = {},
             const std::array<float, 16>& matrix = kIdentityMatrix) {
  return XFrame{std::move(name), matrix, std::move(meshes), std::move(children)};
}

std::vector<float> AxisAngle(float ax, float ay, float az, float angle) {
  // .x rotation keys are quaternions written w, x, y, z.
  const float s = std::sin(angle / 2);
  return {std::cos(angle / 2), ax * s, ay * s, az * s};
}

// Models scale the mesh by `scale` and the device lights the normals as the world matrix leaves
// them, without making them unit again: normals written `scale` long come out unit. A mesh
// without normals gets unit ones from the loader, which come out 1/scale long and see almost
// no light, so its materials carry their whole colour as emissive.
void LightAtScale(XFrame& f, float scale) {
  for (XMesh& m : f.meshes) {
    for (auto& n : m.normals)
      for (float& c : n) c *= scale;
    const float glow = m.normals.empty() ? 1.0f : kGlow;
    for (XMaterial& mat : m.materials)
      for (size_t c = 0; c < 3; ++c) mat.emissive[c] = mat.diffuse[c] * glow;
  }
  for (XFrame& child : f.children) LightAtScale(child, scale);
}

}  // namespace

std::string WriteXFile(const XFrame& root, const std::vector<XAnimationSet>& sets, int ticksPerSecond) {
  std::ostringstream o;
  o << "xof 0303txt 0032\n";
  if (!sets.empty()) o << "AnimTicksPerSecond { " << ticksPerSecond << "; }\n";
  WriteFrame(o, root, 0);
  for (const XAnimationSet& s : sets) WriteAnimationSet(o, s);
  return o.str();
}

std::vector<std::string> MeshTextures(const Asset& a) {
  std::vector<std::string> out;
  if (a.Has("tex")) out.push_back(a.Get("tex"));
  const std::string shape = a.Get("shape");
  if (shape == "open" && a.Get("core", "none") != "none") out.push_back("largeC.png");
  return out;
}

std::string BuildMeshFile(const Asset& a) {
  const std::string shape = a.Get("shape");
  const std::string tex = a.Get("tex");
  const float r = static_cast<float>(a.GetReal("radius", 0.02));
  const bool normals = a.Get("normals", "yes") != "no";
  // The scale the game draws the mesh at: the plate and tray are sized for it, the normals lit at it.
  if (!a.Has("scale")) throw std::runtime_error("manifest line " + std::to_string(a.line) + ": mesh without scale=");
  const float scale = static_cast<float>(a.GetReal("scale", 1));
  XFrame root;
  root.name = "Root";
  std::vector<XAnimationSet> sets;
  constexpr int kTicks = 4800;  // one second a set

  if (shape == "ball") {
    XFrame ball = Frame("Ball", {Sphere("BallMesh", r, 1.0f, 0, kPi, 0, normals)});
    ball.meshes[0].materials = {Textured(tex)};
    root.children.push_back(ball);
  } else if (shape == "batter") {
    // A flat puddle that grows from nothing: the animation's first pose is invisible.
    XFrame batter = Frame("Batter", {Sphere("BatterMesh", r, 0.25f, 0, kPi, 0, normals)});
    batter.meshes[0].materials = {Textured(tex, {1, 0.97f, 0.85f, 1})};
    root.children.push_back(batter);
    XAnimation grow{"Batter", {{1, {{0, {0.001f, 0.001f, 0.001f}}, {1200, {0.5f, 0.8f, 0.5f}}, {3600, {1.05f, 1.0f, 1.05f}}, {kTicks, {1, 1, 1}}}}}};
    sets.push_back({"Pour", {grow}});
  } else if (shape == "plate") {
    float w = 0.2f, d = 0.16f;
    const std::string size = a.Get("size");
    std::sscanf(size.c_str(), "%fx%f", &w, &d);
    // Its top just under the balls' centres (0.5 world units down), 0.6 thick.
    XMesh plate = Box("PlateMesh", w, 0.6f / scale, d, -1.1f / scale, false);
    // Both materials name the same file: the loader shares one texture.
    plate.materials = {Textured(tex), Textured(tex, {0.6f, 0.6f, 0.6f, 1})};
    root.children.push_back(Frame("Plate", {plate}));
  } else if (shape == "tray") {
    float w = 0.06f, d = 0.1f;
    std::sscanf(a.Get("size").c_str(), "%fx%f", &w, &d);
    XMesh hull = Box("HullMesh", w, 0.8f / scale, d, -0.2f / scale, false);
    hull.materials = {Textured(tex), Textured(tex, {0.85f, 0.7f, 0.5f, 1})};
    XFrame bow = Frame("Bow", {Sphere("BowMesh", w / 2, 0.5f, 0, kPi / 2, 0, true)}, {}, Translation(0, 0, d / 2));
    bow.meshes[0].materials = {Textured(tex)};
    root.children.push_back(Frame("Tray", {hull}, {bow}));
  } else if (shape == "open" || shape == "figure") {
    // Two half shells around a core; the shells' first set swings them open.
    const std::string core = a.Get("core", shape == "figure" ? "figure" : "none");
    if (shape == "figure") {
      XFrame body = Frame("Figure", {Sphere("FigureMesh", r, 1.0f, 0, kPi, 0, true)});
      body.meshes[0].materials = {Textured(tex)};
      XFrame hat = Frame("Hat", {Sphere("HatMesh", r * 0.6f, 0.35f, 0, kPi, 0, true)}, {}, Translation(0, r * 0.9f, 0));
      XMaterial plain;
      plain.diffuse = {0.9f, 0.9f, 0.95f, 1};
      hat.meshes[0].materials = {plain};
      body.children.push_back(hat);
      root.children.push_back(body);
    } else {
      const std::string shellTex = "largeC.png";
      XFrame top = Frame("ShellTop", {TwoSided(Sphere("ShellTopMesh", r, 1.0f, 0, kPi / 2, 0, true))});
      top.meshes[0].materials = {Textured(core == "none" ? tex : shellTex)};
      XFrame bottom = Frame("ShellBottom", {TwoSided(Sphere("ShellBottomMesh", r, 1.0f, kPi / 2, kPi, 0, true))});
      bottom.meshes[0].materials = {Textured(core == "none" ? tex : shellTex)};
      XFrame shell = Frame("Shell", {}, {top, bottom});
      root.children.push_back(shell);
      XAnimation openTop{"ShellTop", {{0, {{0, AxisAngle(1, 0, 0, 0)}, {kTicks, AxisAngle(1, 0, 0, -1.9f)}}},
                                      {2, {{0, {0, 0, 0}}, {kTicks, {0, r * 0.9f, -r * 0.9f}}}}}};
      XAnimation openBottom{"ShellBottom", {{2, {{0, {0, 0, 0}}, {kTicks, {0, -r * 0.35f, 0}}}}}};
      XAnimationSet open{"Open", {openTop, openBottom}};
      if (core != "none") {
        XFrame coreFrame = Frame("Core", {Sphere("CoreMesh", r * 0.85f, 1.0f, 0, kPi, 0, true)});
        coreFrame.meshes[0].materials = {Textured(tex)};
        root.children.push_back(coreFrame);
        open.animations.push_back({"Core", {{1, {{0, {0.6f, 0.6f, 0.6f}}, {kTicks, {1, 1, 1}}}},
                                            {0, {{0, AxisAngle(0, 1, 0, 0)}, {kTicks, AxisAngle(0, 1, 0, kPi)}}}}});
      }
      sets.push_back(open);
    }
  } else {
    throw std::runtime_error("manifest line " + std::to_string(a.line) + ": unknown mesh shape " + shape);
  }
  LightAtScale(root, scale);
  return WriteXFile(root, sets, kTicks);
}

}  // namespace mk
