#pragma once
// Skin information of a mesh: bones by name, the vertices each bone moves with their weights,
// and each bone's offset matrix (mesh space to bone space). A skinned mesh is converted into
// an indexed blended mesh whose faces are split into bone combinations, each drawn with a
// palette of at most paletteSize bone matrices; BlendVertices is the vertex blending of that
// mesh on the CPU.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/mesh/math.h"
#include "platform/mesh/mesh.h"

namespace plat {

// One group of faces drawn with one palette: boneId[p] is the bone whose matrix goes into
// palette entry p (kNoIndex: unused). The faces of a combination carry its index as their
// attribute, so the subset of combination g is drawn as subset g.
struct BoneCombination {
  uint32_t attribId;  // the material (attribute) of the faces
  uint32_t faceStart;
  uint32_t faceCount;
  uint32_t vertexStart;
  uint32_t vertexCount;
  std::vector<uint32_t> boneId;  // paletteSize entries
};

struct IndexedBlendedMesh {
  std::shared_ptr<Mesh> mesh;
  uint32_t maxVertexInfluences = 0;   // 1..4: bones that move one vertex at most
  std::vector<BoneCombination> combinations;
  std::vector<uint32_t> vertexRemap;  // the source vertex of each new vertex
};

class SkinInfo {
 public:
  SkinInfo(uint32_t numVertices, uint32_t numBones);

  uint32_t GetNumBones() const { return static_cast<uint32_t>(bones_.size()); }
  const std::string& GetBoneName(uint32_t bone) const;
  bool SetBoneName(uint32_t bone, std::string name);
  Matrix GetBoneOffsetMatrix(uint32_t bone) const;
  bool SetBoneOffsetMatrix(uint32_t bone, const Matrix& offset);
  // Vertices and weights have the same length; every vertex must be below the
  // skin's vertex count.
  bool SetBoneInfluence(uint32_t bone, std::vector<uint32_t> vertices, std::vector<float> weights);

  // The most bones with a non-zero weight on one vertex.
  uint32_t GetMaxVertexInfluences() const;
  // The most bones that move the three vertices of one face (indices: 3 per face).
  uint32_t GetMaxFaceInfluences(std::span<const uint32_t> indices) const;

  // Converts src (whose vertices are the skin's vertices) into an indexed blended mesh with
  // palettes of paletteSize bones: position with blend weights and the four palette indices
  // packed as the last beta (LASTBETA_UBYTE4), then src's other elements. Faces are taken in
  // attribute order and grouped greedily; a vertex used by two groups is duplicated. False
  // when a face needs more bones than the palette holds or src does not fit the skin.
  bool ConvertToIndexedBlendedMesh(const Mesh& src, uint32_t options, uint32_t paletteSize,
                                   IndexedBlendedMesh* out) const;

 private:
  struct Bone {
    std::string name;
    Matrix offset;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
  };
  struct Influence {
    uint32_t bone;
    float weight;
  };
  std::vector<std::vector<Influence>> InfluencesByVertex() const;

  uint32_t numVertices_;
  std::vector<Bone> bones_;
};

// Vertex blending of one bone combination of an indexed blended mesh: each vertex of the
// combination's range becomes the sum over its first explicitWeights + 1 influences of
// weight * (vertex * palette[index]), the last weight being 1 minus the explicit ones
// (explicitWeights 0: the first palette entry with weight 1). Normals are blended with the
// inverse transposes of the matrices and left unnormalised, as the fixed pipeline does before
// its optional normalisation. Writes positions[v] and normals[v] for v in the range.
bool BlendVertices(const Mesh& blended, const BoneCombination& combination,
                   std::span<const Matrix> palette, int explicitWeights,
                   std::span<Vector3> positions, std::span<Vector3> normals);

}  // namespace plat
