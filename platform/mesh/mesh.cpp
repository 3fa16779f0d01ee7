#include "platform/mesh/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

namespace plat {

Mesh::Mesh(uint32_t options, uint32_t fvf, uint32_t numFaces, uint32_t numVertices)
    : options_(options), fvf_(fvf), layout_(GetVertexLayout(fvf)), numVertices_(numVertices) {
  vertices_.assign(static_cast<size_t>(layout_.size) * numVertices, 0);
  indices_.assign(static_cast<size_t>(numFaces) * 3, 0);
  attributes_.assign(numFaces, 0);
}

template <typename T>
T Mesh::Read(uint32_t i, int offset) const {
  T value{};
  if (offset >= 0 && i < numVertices_)
    std::memcpy(&value, &vertices_[static_cast<size_t>(i) * layout_.size + offset], sizeof(T));
  return value;
}

template <typename T>
void Mesh::Write(uint32_t i, int offset, const T& value) {
  if (offset >= 0 && i < numVertices_)
    std::memcpy(&vertices_[static_cast<size_t>(i) * layout_.size + offset], &value, sizeof(T));
}

Vector3 Mesh::Position(uint32_t i) const { return Read<Vector3>(i, layout_.position); }
void Mesh::SetPosition(uint32_t i, const Vector3& p) { Write(i, layout_.position, p); }
Vector3 Mesh::Normal(uint32_t i) const { return Read<Vector3>(i, layout_.normal); }
void Mesh::SetNormal(uint32_t i, const Vector3& n) { Write(i, layout_.normal, n); }
uint32_t Mesh::Diffuse(uint32_t i) const { return Read<uint32_t>(i, layout_.diffuse); }
void Mesh::SetDiffuse(uint32_t i, uint32_t argb) { Write(i, layout_.diffuse, argb); }
float Mesh::Float(uint32_t i, int offset) const { return Read<float>(i, offset); }
void Mesh::SetFloat(uint32_t i, int offset, float value) { Write(i, offset, value); }

Vector2 Mesh::TexCoord(uint32_t i, int set) const {
  if (set < 0 || set >= layout_.texCount) return {0.0f, 0.0f};
  Vector2 uv{Read<float>(i, layout_.tex[set]), 0.0f};
  if (layout_.texDims[set] > 1) uv.y = Read<float>(i, layout_.tex[set] + 4);
  return uv;
}

void Mesh::SetTexCoord(uint32_t i, int set, const Vector2& uv) {
  if (set < 0 || set >= layout_.texCount) return;
  Write(i, layout_.tex[set], uv.x);
  if (layout_.texDims[set] > 1) Write(i, layout_.tex[set] + 4, uv.y);
}

namespace {

// Copies the bytes of one element present in both layouts (the shorter length).
void CopyElement(const uint8_t* src, int srcOff, int srcLen, uint8_t* dst, int dstOff,
                 int dstLen) {
  if (srcOff < 0 || dstOff < 0) return;
  std::memcpy(dst + dstOff, src + srcOff, static_cast<size_t>(std::min(srcLen, dstLen)));
}

int PositionBytes(uint32_t fvf) {
  uint32_t pos = fvf & FVF_POSITION_MASK;
  return (pos == FVF_XYZRHW || pos == FVF_XYZW) ? 16 : 12;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CloneMeshFVF(uint32_t options, uint32_t fvf) const {
  auto out = std::make_shared<Mesh>(options, fvf, GetNumFaces(), numVertices_);
  if (!out->IsValid() || !IsValid()) return nullptr;
  const VertexLayout& s = layout_;
  const VertexLayout& d = out->layout_;
  for (uint32_t v = 0; v < numVertices_; ++v) {
    const uint8_t* src = &vertices_[static_cast<size_t>(v) * s.size];
    uint8_t* dst = &out->vertices_[static_cast<size_t>(v) * d.size];
    CopyElement(src, s.position, PositionBytes(fvf_), dst, d.position, PositionBytes(fvf));
    CopyElement(src, s.weights, 4 * s.blendWeightCount, dst, d.weights, 4 * d.blendWeightCount);
    CopyElement(src, s.normal, 12, dst, d.normal, 12);
    CopyElement(src, s.psize, 4, dst, d.psize, 4);
    CopyElement(src, s.diffuse, 4, dst, d.diffuse, 4);
    CopyElement(src, s.specular, 4, dst, d.specular, 4);
    for (int t = 0; t < std::min(s.texCount, d.texCount); ++t)
      CopyElement(src, s.tex[t], 4 * s.texDims[t], dst, d.tex[t], 4 * d.texDims[t]);
  }
  out->indices_ = indices_;
  out->attributes_ = attributes_;
  out->attributeTable_ = attributeTable_;
  return out;
}

std::vector<AttributeRange> BuildAttributeTable(const Mesh& mesh) {
  std::vector<AttributeRange> table;
  auto attrs = mesh.Attributes();
  auto idx = mesh.Indices();
  for (uint32_t f = 0; f < attrs.size(); ++f) {
    uint32_t lo = std::min({idx[3 * f], idx[3 * f + 1], idx[3 * f + 2]});
    uint32_t hi = std::max({idx[3 * f], idx[3 * f + 1], idx[3 * f + 2]});
    if (table.empty() || table.back().attribId != attrs[f]) {
      table.push_back({attrs[f], f, 0, lo, hi - lo + 1});
    }
    AttributeRange& r = table.back();
    uint32_t end = std::max(r.vertexStart + r.vertexCount, hi + 1);
    r.vertexStart = std::min(r.vertexStart, lo);
    r.vertexCount = end - r.vertexStart;
    ++r.faceCount;
  }
  return table;
}

std::shared_ptr<Mesh> Mesh::Optimize(uint32_t flags, const uint32_t* adjacencyIn,
                                     std::vector<uint32_t>* adjacencyOut,
                                     std::vector<uint32_t>* faceRemap) const {
  const uint32_t faces = GetNumFaces();
  for (uint32_t i : indices_)
    if (i >= numVertices_) return nullptr;
  std::vector<uint32_t> order(faces);
  std::iota(order.begin(), order.end(), 0u);
  if (flags & MESHOPT_ATTRSORT)
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
  auto out = std::make_shared<Mesh>(*this);
  std::vector<uint32_t> newOfOld(faces);
  for (uint32_t nf = 0; nf < faces; ++nf) {
    uint32_t of = order[nf];
    newOfOld[of] = nf;
    out->attributes_[nf] = attributes_[of];
    for (int k = 0; k < 3; ++k) out->indices_[3 * nf + k] = indices_[3 * of + k];
  }
  if (flags & MESHOPT_ATTRSORT) out->attributeTable_ = BuildAttributeTable(*out);
  if (adjacencyOut) {
    adjacencyOut->assign(static_cast<size_t>(faces) * 3, kNoIndex);
    if (adjacencyIn) {
      for (uint32_t nf = 0; nf < faces; ++nf)
        for (int k = 0; k < 3; ++k) {
          uint32_t n = adjacencyIn[3 * order[nf] + k];
          (*adjacencyOut)[3 * nf + k] = n < faces ? newOfOld[n] : kNoIndex;
        }
    }
  }
  if (faceRemap) *faceRemap = order;
  return out;
}

namespace {

// An open-addressing table from 64-bit keys (all but ~0) to 32-bit values, kept at most half
// full: the adjacency of a large mesh would otherwise allocate a node per edge.
class KeyTable {
 public:
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  explicit KeyTable(size_t expected) { Resize(expected * 2); }
  // The value slot of the key, inserted with `fresh` when new; valid until the next call.
  uint32_t& At(uint64_t key, uint32_t fresh) {
    if (2 * (used_ + 1) > slots_.size()) Resize(slots_.size() * 2);
    Slot& slot = Find(key);
    if (slot.key == kEmpty) {
      slot = Slot{key, fresh};
      ++used_;
    }
    return slot.value;
  }

 private:
  struct Slot {
    uint64_t key;
    uint32_t value;
  };
  Slot& Find(uint64_t key) {
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
    while (slots_[i].key != key && slots_[i].key != kEmpty) i = (i + 1) & mask;
    return slots_[i];
  }
  void Resize(size_t atLeast) {
    size_t capacity = 16;
    while (capacity < atLeast) capacity *= 2;
    std::vector<Slot> old(capacity, Slot{kEmpty, 0});
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.key != kEmpty) Find(s.key) = s;
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// A coordinate's bits with the two zeros as one and every NaN as one.
uint32_t CoordinateBits(float v) {
  if (v == 0.0f) return 0;
  if (std::isnan(v)) return 0x7FC00000u;
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

std::vector<uint32_t> Mesh::GenerateAdjacency() const {
  const uint32_t faces = GetNumFaces();
  // Point representatives: each vertex maps to the first vertex at the same place. The table
  // holds a hash of the place; equal places are then found by comparing the points.
  std::vector<uint32_t> rep(numVertices_);
  {
    std::vector<uint32_t> next(numVertices_, kNoIndex);  // chains of vertices sharing a hash
    KeyTable firstOfHash(numVertices_);
    for (uint32_t v = 0; v < numVertices_; ++v) {
      const Vector3 p = Position(v);
      const uint32_t x = CoordinateBits(p.x), y = CoordinateBits(p.y), z = CoordinateBits(p.z);
      const uint64_t hash = ((uint64_t{x} * 0x9E3779B1u) ^ (uint64_t{y} << 21) ^ (uint64_t{z} << 42) ^ z) & ~(uint64_t{1} << 63);
      uint32_t& head = firstOfHash.At(hash, v);
      rep[v] = v;
      if (head == v) continue;
      uint32_t u = head;
      for (;;) {
        const Vector3 q = Position(u);
        if (CoordinateBits(q.x) == x && CoordinateBits(q.y) == y && CoordinateBits(q.z) == z) {
          rep[v] = u;
          break;
        }
        if (next[u] == kNoIndex) {
          next[u] = v;
          break;
        }
        u = next[u];
      }
    }
  }
  std::vector<uint32_t> adjacency(static_cast<size_t>(faces) * 3, kNoIndex);
  // Edge (lower, higher point) -> face * 3 + edge while no second face has claimed it;
  // kNoIndex once claimed, so a third face opens it again.
  KeyTable open(static_cast<size_t>(faces) * 3 / 2);  // a closed surface has 1.5 edges a face
  for (uint32_t f = 0; f < faces; ++f) {
    for (int k = 0; k < 3; ++k) {
      uint32_t a = indices_[3 * f + k], b = indices_[3 * f + (k + 1) % 3];
      if (a >= numVertices_ || b >= numVertices_) continue;
      a = rep[a];
      b = rep[b];
      if (a == b) continue;
      const auto [lo, hi] = std::minmax(a, b);
      const uint32_t edge = 3 * f + static_cast<uint32_t>(k);
      uint32_t& waiting = open.At((uint64_t{lo} << 32) | hi, kNoIndex);
      if (waiting == kNoIndex) {
        waiting = edge;
      } else {
        adjacency[edge] = waiting / 3;
        adjacency[waiting] = f;
        waiting = kNoIndex;
      }
    }
  }
  return adjacency;
}

std::vector<uint32_t> Mesh::SubsetFaces(uint32_t attribId) const {
  std::vector<uint32_t> faces;
  if (!attributeTable_.empty()) {
    for (const AttributeRange& r : attributeTable_) {
      if (r.attribId != attribId) continue;
      for (uint32_t f = r.faceStart; f < r.faceStart + r.faceCount && f < GetNumFaces(); ++f)
        faces.push_back(f);
    }
    return faces;
  }
  for (uint32_t f = 0; f < GetNumFaces(); ++f)
    if (attributes_[f] == attribId) faces.push_back(f);
  return faces;
}

bool ComputeNormals(Mesh& mesh) {
  if (mesh.Layout().normal < 0) return false;
  const uint32_t nv = mesh.GetNumVertices();
  std::vector<Vector3> sums(nv, Vector3{0.0f, 0.0f, 0.0f});
  auto idx = mesh.Indices();
  for (uint32_t f = 0; f < mesh.GetNumFaces(); ++f) {
    uint32_t i0 = idx[3 * f], i1 = idx[3 * f + 1], i2 = idx[3 * f + 2];
    if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
    Vector3 p0 = mesh.Position(i0);
    Vector3 n = Vec3Cross(Vec3Subtract(mesh.Position(i1), p0), Vec3Subtract(mesh.Position(i2), p0));
    for (uint32_t i : {i0, i1, i2}) sums[i] = Vec3Add(sums[i], n);
  }
  for (uint32_t v = 0; v < nv; ++v) mesh.SetNormal(v, Vec3Normalize(sums[v]));
  return true;
}

}  // namespace plat
