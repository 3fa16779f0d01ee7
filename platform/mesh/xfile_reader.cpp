#include "platform/mesh/xfile_reader.h"

#include <map>
#include <memory>

#include "platform/mesh/xfile_format.h"
#include "platform/mesh/xfile_tokens.h"
#include "platform/mesh/xfile_tree.h"

namespace plat::xfile {

namespace {

enum KeyType : uint32_t { kRotationKey = 0, kScaleKey = 1, kPositionKey = 2, kMatrixKey3 = 3, kMatrixKey = 4 };

uint32_t ToArgb(const float rgba[4]) {
  auto channel = [](float v) {
    if (!(v > 0.0f)) return 0u;  // NaN too
    if (v >= 1.0f) return 255u;
    return static_cast<uint32_t>(v * 255.0f);
  };
  return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

class SceneReader {
 public:
  SceneReader(SceneData* scene, std::string* error) : scene_(scene), error_(error) {}

  bool Read(const std::vector<std::unique_ptr<XObject>>& objects) {
    for (const auto& o : objects) IndexNames(*o);
    for (const auto& o : objects) {
      if (o->Is("Frame")) {
        FrameData frame;
        if (!Frame(*o, &frame)) return false;
        scene_->frames.push_back(std::move(frame));
      } else if (o->Is("Mesh")) {
        FrameData frame{{}, MatrixIdentity(), {}, {}};
        frame.meshes.emplace_back();
        if (!Mesh(*o, &frame.meshes.back())) return false;
        scene_->frames.push_back(std::move(frame));
      } else if (o->Is("AnimTicksPerSecond")) {
        ValueReader r(*o);
        if (!r.ReadU32(&scene_->ticksPerSecond) || scene_->ticksPerSecond == 0)
          return Fail("bad AnimTicksPerSecond");
      } else if (o->Is("AnimationSet")) {
        AnimationSetData set;
        if (!AnimationSet(*o, &set)) return false;
        scene_->animationSets.push_back(std::move(set));
      }
    }
    return true;
  }

 private:
  bool Fail(const char* why) {
    if (error_) *error_ = why;
    return false;
  }

  void IndexNames(const XObject& o) {
    if (!o.name.empty()) named_.emplace(o.name, &o);
    for (const XChild& c : o.children)
      if (c.object) IndexNames(*c.object);
  }

  bool Matrix16(const XObject& o, Matrix* m) {
    ValueReader r(o);
    float v[16];
    if (!r.ReadFloats(v, 16)) return Fail("short matrix");
    for (int i = 0; i < 16; ++i) m->At(i / 4, i % 4) = v[i];
    return true;
  }

  bool Frame(const XObject& o, FrameData* frame) {
    frame->name = o.name;
    frame->transform = MatrixIdentity();
    for (const XChild& c : o.children) {
      if (!c.object) continue;
      const XObject& child = *c.object;
      if (child.Is("FrameTransformMatrix")) {
        if (!Matrix16(child, &frame->transform)) return false;
      } else if (child.Is("Mesh")) {
        frame->meshes.emplace_back();
        if (!Mesh(child, &frame->meshes.back())) return false;
      } else if (child.Is("Frame")) {
        frame->children.emplace_back();
        if (!Frame(child, &frame->children.back())) return false;
      }
    }
    return true;
  }

  // nFaces then per face its corner count and that many indices below limit.
  bool Faces(ValueReader& r, uint32_t limit, std::vector<uint32_t>* sizes,
             std::vector<uint32_t>* indices) {
    uint32_t nFaces;
    if (!r.ReadCount(1, &nFaces)) return Fail("face count past the end");
    sizes->reserve(nFaces);
    for (uint32_t f = 0; f < nFaces; ++f) {
      uint32_t n;
      if (!r.ReadCount(1, &n)) return Fail("face corner count past the end");
      if (n < 3) return Fail("face with fewer than three corners");
      sizes->push_back(n);
      for (uint32_t k = 0; k < n; ++k) {
        uint32_t i;
        if (!r.ReadU32(&i)) return Fail("short face");
        if (i >= limit) return Fail("face index out of range");
        indices->push_back(i);
      }
    }
    return true;
  }

  bool Mesh(const XObject& o, MeshData* mesh) {
    mesh->name = o.name;
    ValueReader r(o);
    uint32_t nVertices;
    if (!r.ReadCount(3, &nVertices)) return Fail("vertex count past the end");
    mesh->positions.resize(nVertices);
    for (Vector3& p : mesh->positions)
      if (!r.ReadFloats(&p.x, 3)) return Fail("short vertex");
    if (!Faces(r, nVertices, &mesh->faceSizes, &mesh->faceIndices)) return false;
    if (mesh->faceSizes.empty()) return Fail("mesh without faces");
    for (const XChild& c : o.children) {
      if (!c.object) continue;
      const XObject& child = *c.object;
      bool ok = true;
      if (child.Is("MeshNormals")) ok = Normals(child, mesh);
      else if (child.Is("MeshTextureCoords")) ok = TexCoords(child, mesh);
      else if (child.Is("MeshVertexColors")) ok = VertexColors(child, mesh);
      else if (child.Is("MeshMaterialList")) ok = MaterialList(child, mesh);
      else if (child.Is("XSkinMeshHeader")) ok = SkinHeader(child, mesh);
      else if (child.Is("SkinWeights")) ok = Skin(child, mesh);
      if (!ok) return false;
    }
    return true;
  }

  bool Normals(const XObject& o, MeshData* mesh) {
    ValueReader r(o);
    uint32_t n;
    if (!r.ReadCount(3, &n)) return Fail("normal count past the end");
    mesh->normals.resize(n);
    for (Vector3& v : mesh->normals)
      if (!r.ReadFloats(&v.x, 3)) return Fail("short normal");
    std::vector<uint32_t> sizes;
    mesh->normalIndices.clear();
    if (!Faces(r, n, &sizes, &mesh->normalIndices)) return false;
    if (sizes != mesh->faceSizes) return Fail("normal faces do not match the mesh faces");
    return true;
  }

  bool TexCoords(const XObject& o, MeshData* mesh) {
    ValueReader r(o);
    uint32_t n;
    if (!r.ReadCount(2, &n)) return Fail("texture coordinate count past the end");
    if (n != mesh->positions.size()) return Fail("texture coordinates do not match the vertices");
    mesh->texCoords.resize(n);
    for (Vector2& uv : mesh->texCoords)
      if (!r.ReadFloats(&uv.x, 2)) return Fail("short texture coordinate");
    return true;
  }

  bool VertexColors(const XObject& o, MeshData* mesh) {
    ValueReader r(o);
    uint32_t n;
    if (!r.ReadCount(5, &n)) return Fail("vertex colour count past the end");
    mesh->vertexColors.assign(mesh->positions.size(), 0xFFFFFFFFu);
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t index;
      float rgba[4];
      if (!r.ReadU32(&index) || !r.ReadFloats(rgba, 4)) return Fail("short vertex colour");
      if (index >= mesh->positions.size()) return Fail("vertex colour index out of range");
      mesh->vertexColors[index] = ToArgb(rgba);
    }
    return true;
  }

  bool MaterialList(const XObject& o, MeshData* mesh) {
    ValueReader r(o);
    uint32_t nMaterials, nIndexes;
    if (!r.ReadU32(&nMaterials) || !r.ReadCount(1, &nIndexes)) return Fail("short material list");
    const size_t faces = mesh->faceSizes.size();
    mesh->faceMaterials.assign(faces, 0);
    for (uint32_t k = 0; k < nIndexes; ++k) {
      uint32_t m;
      if (!r.ReadU32(&m)) return Fail("short material list");
      if (m >= nMaterials) return Fail("material index out of range");
      if (k < faces) mesh->faceMaterials[k] = m;
    }
    // Fewer indexes than faces: the last one holds for the rest.
    for (size_t f = nIndexes; f < faces && nIndexes > 0; ++f)
      mesh->faceMaterials[f] = mesh->faceMaterials[nIndexes - 1];
    mesh->materials.clear();
    for (const XChild& c : o.children) {
      if (mesh->materials.size() == nMaterials) break;
      const XObject* m = c.object.get();
      if (!m) {
        auto it = named_.find(c.reference);
        if (it == named_.end()) return Fail("reference to an unknown material");
        m = it->second;
      }
      if (!m->Is("Material")) continue;
      mesh->materials.emplace_back();
      if (!Material(*m, &mesh->materials.back())) return false;
    }
    if (mesh->materials.size() < nMaterials) return Fail("material list shorter than its count");
    return true;
  }

  bool Material(const XObject& o, ExtendedMaterial* out) {
    ValueReader r(o);
    float face[4], power, specular[3], emissive[3];
    if (!r.ReadFloats(face, 4) || !r.ReadFloat(&power) || !r.ReadFloats(specular, 3) ||
        !r.ReadFloats(emissive, 3))
      return Fail("short material");
    // The file has no ambient colour; it stays black, the caller decides.
    out->matD3D = {{face[0], face[1], face[2], face[3]},
                   {0.0f, 0.0f, 0.0f, 0.0f},
                   {specular[0], specular[1], specular[2], 1.0f},
                   {emissive[0], emissive[1], emissive[2], 1.0f},
                   power};
    out->textureFilename.reset();
    for (const XChild& c : o.children) {
      if (!c.object || !c.object->Is("TextureFilename")) continue;
      ValueReader t(*c.object);
      std::string name;
      if (!t.ReadString(&name)) return Fail("texture file name without its string");
      out->textureFilename = std::move(name);
      break;
    }
    return true;
  }

  bool SkinHeader(const XObject& o, MeshData* mesh) {
    ValueReader r(o);
    if (!r.ReadU32(&mesh->maxSkinWeightsPerVertex) || !r.ReadU32(&mesh->maxSkinWeightsPerFace) ||
        !r.ReadU32(&mesh->numBones))
      return Fail("short skin header");
    mesh->hasSkinHeader = true;
    return true;
  }

  bool Skin(const XObject& o, MeshData* mesh) {
    ValueReader r(o);
    SkinWeights s;
    uint32_t n;
    if (!r.ReadString(&s.boneName)) return Fail("skin weights without a bone name");
    if (!r.ReadCount(2, &n)) return Fail("skin weight count past the end");
    s.vertices.resize(n);
    s.weights.resize(n);
    for (uint32_t& v : s.vertices) {
      if (!r.ReadU32(&v)) return Fail("short skin weights");
      if (v >= mesh->positions.size()) return Fail("skin vertex index out of range");
    }
    if (!r.ReadFloats(s.weights.data(), static_cast<int>(n))) return Fail("short skin weights");
    float m[16];
    if (!r.ReadFloats(m, 16)) return Fail("skin weights without an offset matrix");
    for (int i = 0; i < 16; ++i) s.offset.At(i / 4, i % 4) = m[i];
    mesh->skinWeights.push_back(std::move(s));
    return true;
  }

  bool AnimationSet(const XObject& o, AnimationSetData* set) {
    set->name = o.name;
    for (const XChild& c : o.children) {
      if (!c.object || !c.object->Is("Animation")) continue;
      set->animations.emplace_back();
      if (!Animation(*c.object, &set->animations.back())) return false;
    }
    return true;
  }

  bool Animation(const XObject& o, AnimationData* anim) {
    std::vector<Key<Matrix>> matrices;
    for (const XChild& c : o.children) {
      if (!c.object) {
        if (anim->target.empty()) anim->target = c.reference;
        continue;
      }
      const XObject& child = *c.object;
      if (child.Is("AnimationKey")) {
        if (!AnimationKey(child, anim, &matrices)) return false;
      } else if (child.Is("AnimationOptions")) {
        ValueReader r(child);
        uint32_t openClosed, quality;
        if (!r.ReadU32(&openClosed) || !r.ReadU32(&quality)) return Fail("short animation options");
        anim->openClosed = openClosed == 1;
        anim->splinePositions = quality == 0;
      } else if (child.Is("Frame") && anim->target.empty()) {
        anim->target = child.name;
      }
    }
    SplitMatrixKeys(matrices, anim);
    return true;
  }

  // Matrix keys fill the channels that have no keys of their own.
  static void SplitMatrixKeys(const std::vector<Key<Matrix>>& matrices, AnimationData* anim) {
    bool s = anim->scales.empty(), r = anim->rotations.empty(), p = anim->positions.empty();
    for (const Key<Matrix>& k : matrices) {
      Vector3 scale, translation;
      Quaternion rotation;
      MatrixDecompose(k.value, &scale, &rotation, &translation);
      if (s) anim->scales.push_back({k.time, scale});
      if (r) anim->rotations.push_back({k.time, rotation});
      if (p) anim->positions.push_back({k.time, translation});
    }
  }

  bool AnimationKey(const XObject& o, AnimationData* anim, std::vector<Key<Matrix>>* matrices) {
    ValueReader r(o);
    uint32_t type, nKeys;
    if (!r.ReadU32(&type) || !r.ReadCount(2, &nKeys)) return Fail("short animation key");
    uint32_t want;
    switch (type) {
      case kRotationKey: want = 4; break;
      case kScaleKey:
      case kPositionKey: want = 3; break;
      case kMatrixKey3:
      case kMatrixKey: want = 16; break;
      default: return Fail("unknown animation key type");
    }
    for (uint32_t k = 0; k < nKeys; ++k) {
      uint32_t time, n;
      float v[16];
      if (!r.ReadU32(&time) || !r.ReadU32(&n)) return Fail("short animation key");
      if (n != want) return Fail("animation key of the wrong size");
      if (!r.ReadFloats(v, static_cast<int>(n))) return Fail("short animation key");
      switch (type) {
        case kRotationKey: anim->rotations.push_back({time, {v[1], v[2], v[3], v[0]}}); break;
        case kScaleKey: anim->scales.push_back({time, {v[0], v[1], v[2]}}); break;
        case kPositionKey: anim->positions.push_back({time, {v[0], v[1], v[2]}}); break;
        default: {
          Matrix m;
          for (int i = 0; i < 16; ++i) m.At(i / 4, i % 4) = v[i];
          matrices->push_back({time, m});
        }
      }
    }
    return true;
  }

  SceneData* scene_;
  std::string* error_;
  std::map<std::string, const XObject*> named_;
};

}  // namespace

bool ReadXFile(std::span<const uint8_t> bytes, SceneData* scene, std::string* error) {
  Header header;
  std::vector<uint8_t> payload;
  if (!ParseHeader(bytes, &header, error) || !ExtractPayload(bytes, header, &payload, error))
    return false;
  std::unique_ptr<Tokenizer> tokens = header.encoding == Encoding::Text
                                          ? MakeTextTokenizer(payload)
                                          : MakeBinaryTokenizer(payload, header.floatBits);
  std::vector<std::unique_ptr<XObject>> objects;
  if (!ParseTree(*tokens, &objects, error)) return false;
  *scene = SceneData{};
  return SceneReader(scene, error).Read(objects);
}

}  // namespace plat::xfile
