// Meshes as small text .x files: frames, meshes with normals, texture coordinates and
// materials, and key-frame animation sets.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/mkassets/manifest.h"

namespace mk {

struct XMaterial {
  std::array<float, 4> diffuse{1, 1, 1, 1};
  float power = 8.0f;
  std::array<float, 3> specular{0.3f, 0.3f, 0.3f};
  std::array<float, 3> emissive{0, 0, 0};
  std::string texture;  // file beside the mesh; empty: none
};

struct XMesh {
  std::string name;
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;  // one per position, or empty: none written
  std::vector<std::array<float, 2>> uvs;      // one per position
  std::vector<std::array<int, 3>> faces;
  std::vector<int> faceMaterial;              // one per face
  std::vector<XMaterial> materials;
};

inline constexpr std::array<float, 16> kIdentityMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct XFrame {
  std::string name;
  std::array<float, 16> matrix = kIdentityMatrix;  // an all-zero matrix hides the frame
  std::vector<XMesh> meshes;
  std::vector<XFrame> children;
};

// One animated frame: keys of one type (0 rotation quaternion w x y z, 1 scale, 2 position).
struct XKeys {
  int type = 0;
  std::vector<std::pair<int, std::vector<float>>> keys;  // tick, values
};
struct XAnimation {
  std::string frame;
  std::vector<XKeys> keys;
};
struct XAnimationSet {
  std::string name;
  std::vector<XAnimation> animations;
};

std::string WriteXFile(const XFrame& root, const std::vector<XAnimationSet>& sets, int ticksPerSecond);

// The mesh of a manifest entry (shape=, radius=, size=, tex=, anim=, normals=no).
std::string BuildMeshFile(const Asset& asset);
// Texture files a mesh entry names, for the kit test and the generator's own check.
std::vector<std::string> MeshTextures(const Asset& asset);

}  // namespace mk
