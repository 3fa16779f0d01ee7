#include "platform/mesh/skin_info.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>

namespace plat {

namespace {

constexpr uint32_t kMaxInfluences = 4;  // the palette indices packed in one UBYTE4

}  // namespace

SkinInfo::SkinInfo(uint32_t numVertices, uint32_t numBones)
    : numVertices_(numVertices), bones_(numBones) {
  for (Bone& b : bones_) b.offset = MatrixIdentity();
}

const std::string& SkinInfo::GetBoneName(uint32_t bone) const {
  static const std::string kNone;
  return bone < bones_.size() ? bones_[bone].name : kNone;
}

bool SkinInfo::SetBoneName(uint32_t bone, std::string name) {
  if (bone >= bones_.size()) return false;
  bones_[bone].name = std::move(name);
  return true;
}

Matrix SkinInfo::GetBoneOffsetMatrix(uint32_t bone) const {
  return bone < bones_.size() ? bones_[bone].offset : MatrixIdentity();
}

bool SkinInfo::SetBoneOffsetMatrix(uint32_t bone, const Matrix& offset) {
  if (bone >= bones_.size()) return false;
  bones_[bone].offset = offset;
  return true;
}

bool SkinInfo::SetBoneInfluence(uint32_t bone, std::vector<uint32_t> vertices,
                                std::vector<float> weights) {
  if (bone >= bones_.size() || vertices.size() != weights.size()) return false;
  for (uint32_t v : vertices)
    if (v >= numVertices_) return false;
  bones_[bone].vertices = std::move(vertices);
  bones_[bone].weights = std::move(weights);
  return true;
}

std::vector<std::vector<SkinInfo::Influence>> SkinInfo::InfluencesByVertex() const {
  std::vector<std::vector<Influence>> by(numVertices_);
  for (uint32_t b = 0; b < bones_.size(); ++b)
    for (size_t i = 0; i < bones_[b].vertices.size(); ++i)
      if (bones_[b].weights[i] != 0.0f) by[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});
  // Strongest first (stable, so equal weights keep bone order).
  for (auto& list : by)
    std::stable_sort(list.begin(), list.end(),
                     [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
  return by;
}

uint32_t SkinInfo::GetMaxVertexInfluences() const {
  size_t most = 0;
  for (const auto& list : InfluencesByVertex()) most = std::max(most, list.size());
  return static_cast<uint32_t>(most);
}

uint32_t SkinInfo::GetMaxFaceInfluences(std::span<const uint32_t> indices) const {
  auto by = InfluencesByVertex();
  size_t most = 0;
  for (size_t f = 0; f + 2 < indices.size(); f += 3) {
    std::vector<uint32_t> bones;
    for (int k = 0; k < 3; ++k) {
      if (indices[f + k] >= by.size()) continue;
      for (const Influence& in : by[indices[f + k]]) bones.push_back(in.bone);
    }
    std::sort(bones.begin(), bones.end());
    most = std::max(most, static_cast<size_t>(std::unique(bones.begin(), bones.end()) - bones.begin()));
  }
  return static_cast<uint32_t>(most);
}

namespace {

// The bones of a face (at most kMaxInfluences per vertex), sorted.
std::vector<uint32_t> FaceBones(const std::vector<std::vector<uint32_t>>& vertexBones,
                                const uint32_t* tri) {
  std::vector<uint32_t> bones;
  for (int k = 0; k < 3; ++k) bones.insert(bones.end(), vertexBones[tri[k]].begin(), vertexBones[tri[k]].end());
  std::sort(bones.begin(), bones.end());
  bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
  return bones;
}

size_t UnionSize(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<uint32_t> u;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
  return u.size();
}

struct FaceGroup {
  uint32_t attribId;
  std::vector<uint32_t> faces;    // source faces
  std::vector<uint32_t> bones;    // sorted set
  std::vector<uint32_t> palette;  // bones in order of first use
};

}  // namespace

bool SkinInfo::ConvertToIndexedBlendedMesh(const Mesh& src, uint32_t options,
                                           uint32_t paletteSize, IndexedBlendedMesh* out) const {
  if (src.GetNumVertices() != numVertices_ || paletteSize == 0 || !src.IsValid()) return false;
  auto idx = src.Indices();
  for (uint32_t i : idx)
    if (i >= numVertices_) return false;
  auto influences = InfluencesByVertex();
  uint32_t maxInfl = 1;
  std::vector<std::vector<uint32_t>> vertexBones(numVertices_);
  for (uint32_t v = 0; v < numVertices_; ++v) {
    if (influences[v].size() > kMaxInfluences) influences[v].resize(kMaxInfluences);
    maxInfl = std::max(maxInfl, static_cast<uint32_t>(influences[v].size()));
    for (const Influence& in : influences[v]) vertexBones[v].push_back(in.bone);
  }

  // Faces in attribute order, grouped while the union of their bones fits the palette.
  std::vector<uint32_t> order(src.GetNumFaces());
  std::iota(order.begin(), order.end(), 0u);
  auto attrs = src.Attributes();
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return attrs[a] < attrs[b]; });
  std::vector<FaceGroup> groups;
  for (uint32_t f : order) {
    std::vector<uint32_t> bones = FaceBones(vertexBones, &idx[3 * f]);
    if (bones.size() > paletteSize) return false;
    if (groups.empty() || groups.back().attribId != attrs[f] ||
        UnionSize(groups.back().bones, bones) > paletteSize)
      groups.push_back({attrs[f], {}, {}, {}});
    FaceGroup& g = groups.back();
    g.faces.push_back(f);
    for (int k = 0; k < 3; ++k)
      for (uint32_t b : vertexBones[idx[3 * f + k]])
        if (std::find(g.palette.begin(), g.palette.end(), b) == g.palette.end()) g.palette.push_back(b);
    std::vector<uint32_t> merged;
    std::set_union(g.bones.begin(), g.bones.end(), bones.begin(), bones.end(), std::back_inserter(merged));
    g.bones = std::move(merged);
  }

  // New vertices: per group, each source vertex once, in order of first use.
  IndexedBlendedMesh result;
  result.maxVertexInfluences = maxInfl;
  std::vector<uint32_t> newIndices;
  std::vector<uint32_t> newAttrs;
  std::vector<uint8_t> packed;  // the palette indices of each new vertex, 4 bytes
  for (uint32_t gi = 0; gi < groups.size(); ++gi) {
    const FaceGroup& g = groups[gi];
    BoneCombination c{g.attribId, static_cast<uint32_t>(newAttrs.size()),
                      static_cast<uint32_t>(g.faces.size()),
                      static_cast<uint32_t>(result.vertexRemap.size()), 0,
                      std::vector<uint32_t>(paletteSize, kNoIndex)};
    std::copy(g.palette.begin(), g.palette.end(), c.boneId.begin());
    std::vector<uint32_t> local(numVertices_, kNoIndex);
    for (uint32_t f : g.faces) {
      for (int k = 0; k < 3; ++k) {
        uint32_t v = idx[3 * f + k];
        if (local[v] == kNoIndex) {
          local[v] = static_cast<uint32_t>(result.vertexRemap.size());
          result.vertexRemap.push_back(v);
          uint8_t slots[4] = {0, 0, 0, 0};
          for (size_t j = 0; j < influences[v].size(); ++j)
            slots[j] = static_cast<uint8_t>(
                std::find(g.palette.begin(), g.palette.end(), influences[v][j].bone) - g.palette.begin());
          packed.insert(packed.end(), slots, slots + 4);
        }
        newIndices.push_back(local[v]);
      }
      newAttrs.push_back(gi);
    }
    c.vertexCount = static_cast<uint32_t>(result.vertexRemap.size()) - c.vertexStart;
    result.combinations.push_back(std::move(c));
  }

  uint32_t fvf = (src.GetFVF() & ~(FVF_POSITION_MASK | FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR)) |
                 FvfBlendPosition(static_cast<int>(maxInfl)) | FVF_LASTBETA_UBYTE4;
  auto staged = src.CloneMeshFVF(options, fvf);
  if (!staged) return false;
  auto mesh = std::make_shared<Mesh>(options, fvf, static_cast<uint32_t>(newAttrs.size()),
                                     static_cast<uint32_t>(result.vertexRemap.size()));
  const uint32_t size = mesh->GetNumBytesPerVertex();
  const VertexLayout& l = mesh->Layout();
  for (uint32_t nv = 0; nv < result.vertexRemap.size(); ++nv) {
    uint32_t v = result.vertexRemap[nv];
    std::memcpy(&mesh->Vertices()[static_cast<size_t>(nv) * size],
                &staged->Vertices()[static_cast<size_t>(v) * size], size);
    for (uint32_t j = 0; j + 1 < maxInfl; ++j)
      mesh->SetFloat(nv, l.weights + static_cast<int>(4 * j),
                     j < influences[v].size() ? influences[v][j].weight : 0.0f);
    std::memcpy(&mesh->Vertices()[static_cast<size_t>(nv) * size + l.blendIndices], &packed[4 * nv], 4);
  }
  std::copy(newIndices.begin(), newIndices.end(), mesh->Indices().begin());
  std::copy(newAttrs.begin(), newAttrs.end(), mesh->Attributes().begin());
  mesh->SetAttributeTable(BuildAttributeTable(*mesh));
  result.mesh = std::move(mesh);
  *out = std::move(result);
  return true;
}

bool BlendVertices(const Mesh& blended, const BoneCombination& combination,
                   std::span<const Matrix> palette, int explicitWeights,
                   std::span<Vector3> positions, std::span<Vector3> normals) {
  const VertexLayout& l = blended.Layout();
  const uint32_t end = combination.vertexStart + combination.vertexCount;
  if (l.blendIndices < 0 || explicitWeights < 0 || explicitWeights > 3 ||
      explicitWeights > l.blendWeightCount - 1 || end > blended.GetNumVertices() ||
      positions.size() < end || (l.normal >= 0 && normals.size() < end))
    return false;
  // Normals go through the inverse transpose of each matrix (its 3x3 part).
  std::vector<Matrix> normalMatrices(palette.size());
  for (size_t p = 0; p < palette.size(); ++p) {
    Matrix inv;
    normalMatrices[p] = MatrixInverse(palette[p], &inv) ? MatrixTranspose(inv) : palette[p];
  }
  const uint32_t size = blended.GetNumBytesPerVertex();
  for (uint32_t v = combination.vertexStart; v < end; ++v) {
    uint8_t slots[4];
    std::memcpy(slots, &blended.Vertices()[static_cast<size_t>(v) * size + l.blendIndices], 4);
    Vector3 p = blended.Position(v), n = blended.Normal(v);
    Vector3 sumP{0, 0, 0}, sumN{0, 0, 0};
    float rest = 1.0f;
    for (int j = 0; j <= explicitWeights; ++j) {
      float w = j < explicitWeights ? blended.Float(v, l.weights + 4 * j) : rest;
      rest -= w;
      if (slots[j] >= palette.size()) return false;
      sumP = Vec3Add(sumP, Vec3Scale(Vec3TransformCoord(p, palette[slots[j]]), w));
      sumN = Vec3Add(sumN, Vec3Scale(Vec3TransformNormal(n, normalMatrices[slots[j]]), w));
    }
    positions[v] = sumP;
    if (l.normal >= 0) normals[v] = sumN;
  }
  return true;
}

}  // namespace plat
