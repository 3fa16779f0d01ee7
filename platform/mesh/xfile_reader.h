#pragma once
// Reads a .x file (text, binary or compressed; 32- or 64-bit floats) into plain scene data:
// the frame tree with its meshes, and the animation sets. Every count and index is checked
// against the file, so a malformed file gives false and a reason, never a read past its end.
//
// Templates the reader gives a meaning: Frame, FrameTransformMatrix, Mesh, MeshNormals,
// MeshTextureCoords, MeshVertexColors, MeshMaterialList, Material, TextureFilename,
// XSkinMeshHeader, SkinWeights, AnimTicksPerSecond, AnimationSet, Animation, AnimationKey,
// AnimationOptions, matched without regard to case. Other data objects are passed over;
// template declarations are skipped.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/mesh/material.h"
#include "platform/mesh/math.h"

namespace plat::xfile {

struct SkinWeights {
  std::string boneName;           // the frame the bone follows
  std::vector<uint32_t> vertices; // indices into the mesh's positions
  std::vector<float> weights;
  Matrix offset;                  // mesh space to bone space
};

struct MeshData {
  std::string name;
  std::vector<Vector3> positions;
  // Polygons: faceSizes[f] corners each, their position indices one after another.
  std::vector<uint32_t> faceSizes;
  std::vector<uint32_t> faceIndices;
  // Normals with their own index per face corner (same layout as faceIndices); empty when
  // the mesh has none.
  std::vector<Vector3> normals;
  std::vector<uint32_t> normalIndices;
  std::vector<Vector2> texCoords;       // one per position, or empty
  std::vector<uint32_t> vertexColors;   // ARGB per position, or empty (then white)
  std::vector<ExtendedMaterial> materials;
  std::vector<uint32_t> faceMaterials;  // one per polygon (empty without a material list)
  bool hasSkinHeader = false;
  uint32_t maxSkinWeightsPerVertex = 0;
  uint32_t maxSkinWeightsPerFace = 0;
  uint32_t numBones = 0;
  std::vector<SkinWeights> skinWeights;
};

struct FrameData {
  std::string name;
  Matrix transform;
  std::vector<MeshData> meshes;
  std::vector<FrameData> children;
};

template <typename T>
struct Key {
  uint32_t time;  // in ticks
  T value;
};

struct AnimationData {
  std::string target;  // the frame the animation moves
  std::vector<Key<Quaternion>> rotations;
  std::vector<Key<Vector3>> scales;
  std::vector<Key<Vector3>> positions;
  bool openClosed = false;       // AnimationOptions: 1 = open
  bool splinePositions = false;  // AnimationOptions: positionquality 0 = spline
};

struct AnimationSetData {
  std::string name;
  std::vector<AnimationData> animations;
};

struct SceneData {
  // Top-level frames in file order; a mesh outside every frame gets an unnamed frame of its
  // own with the identity matrix.
  std::vector<FrameData> frames;
  std::vector<AnimationSetData> animationSets;
  uint32_t ticksPerSecond = 4800;
};

// Rotation keys are stored w, x, y, z and used as they stand; matrix keys (type 4, or 3 as
// some writers number them) are split into scale, rotation and position keys.
bool ReadXFile(std::span<const uint8_t> bytes, SceneData* scene, std::string* error);

}  // namespace plat::xfile
