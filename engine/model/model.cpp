#include "engine/model/model.h"

#include <memory>

#include "engine/device/device_inst.h"

namespace {

plat::ColorValue Tint(const plat::ColorValue& c, const float k[4]) {
  return {c.r * k[0], c.g * k[1], c.b * k[2], c.a * k[3]};
}

plat::GlDevice* InstanceDevice() {
  return DrawingDevice();
}

}  // namespace

void CDS_Model::Reset() {
  anime.Reset();
  mesh.Reset();
  DestroyMaterialSets(materialSets);
  id = 0;
  visible = 0;
  dirty = 0;
  world = plat::MatrixIdentity();
  parent = nullptr;
  for (int i = 0; i < 3; ++i) rotation[i] = position[i] = 0.0f;
}

bool CDS_Model::SetMesh(const DSMeshHandle& handle) {
  anime.Reset();
  DestroyMaterialSets(materialSets);
  mesh = handle;
  if (mesh && mesh->root) CopyMaterialSets(mesh->materialSets, materialSets);
  anime.Setup(mesh.Get());
  visible = mesh ? 1 : 0;
  return true;
}

bool CDS_Model::Setup(const DSModelParam& row) {
  visible = row.visible;
  id = row.id;
  if (row.file) {
    DSMeshHandle loaded;
    LoadMeshFile(row.file, loaded);
    SetMesh(loaded);
  }
  for (int i = 0; i < 3; ++i) {
    position[i] = row.position[i];
    rotation[i] = row.rotation[i];
    scale[i] = row.scale[i];
  }
  dirty = MODEL_DIRTY_ALL;
  return true;
}

void CDS_Model::UpdateWorld() {
  if (!dirty) return;
  if (dirty & MODEL_DIRTY_ROTATION) {
    world = plat::MatrixMultiply(plat::MatrixScaling(scale[0], scale[1], scale[2]),
                                 plat::MatrixRotationYawPitchRoll(rotation[1], rotation[0], rotation[2]));
  }
  world._41 = position[0];
  world._42 = position[1];
  world._43 = position[2];
  dirty = 0;
}

void CDS_Model::UpdateWorldQuat(const plat::Quaternion& q) {
  world = plat::MatrixMultiply(plat::MatrixScaling(scale[0], scale[1], scale[2]), plat::MatrixRotationQuaternion(q));
  world._41 = position[0];
  world._42 = position[1];
  world._43 = position[2];
  dirty = 0;
}

void CDS_Model::Draw() {
  const plat::Matrix* parentNow = parent;
  parent = nullptr;
  if (!visible || !mesh) return;
  if (dirty) UpdateWorld();
  anime.Advance();
  plat::GlDevice* device = InstanceDevice();
  if (!parentNow) {
    mesh->Render(materialSets, device, world);
    return;
  }
  // The position is added in the parent's frame without being turned by it.
  plat::Matrix local = world;
  local._41 = local._42 = local._43 = 0.0f;
  plat::Matrix m = plat::MatrixMultiply(local, *parentNow);
  m._41 += position[0];
  m._42 += position[1];
  m._43 += position[2];
  mesh->Render(materialSets, device, m);
}

void CDS_Model::SetColour(uint32_t argb) {
  if (!mesh) return;
  const float k[4] = {static_cast<float>(argb >> 16 & 0xFF) / 255.0f, static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
                      static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
  for (DSMaterialSet* set : materialSets) {
    for (DSMaterialInfo* m : set->materials) {
      const plat::Material9& from = m->source ? m->source->material : m->material;
      m->material.diffuse = Tint(from.diffuse, k);
      m->material.ambient = Tint(from.ambient, k);
      m->material.specular = Tint(from.specular, k);
      m->material.emissive = Tint(from.emissive, k);
    }
  }
}

void CDS_Model::SetSecondTexture(const DSTextureHandle& texture) {
  if (!mesh) return;
  for (DSMaterialSet* set : materialSets) {
    for (DSMaterialInfo*& m : set->materials) {
      if (m->type != MATERIAL_TEX2 && m->texture) {
        std::unique_ptr<DSMaterialInfo_TEX2> two(MakeTEX2FromMaterial(*m));
        if (two && PrepareTwoUvMesh(*two, *set)) {
          // The set owns its materials: the two-texture copy takes the plain one's place.
          const std::unique_ptr<DSMaterialInfo> plain(m);
          m = two.release();
        }
      }
      if (m->type == MATERIAL_TEX2) {
        auto* two = static_cast<DSMaterialInfo_TEX2*>(m);
        two->texture2 = texture;
        two->factor = 0.5f;
      }
    }
  }
}

void CDS_Model::SetTextureBlend(float factor) {
  for (DSMaterialSet* set : materialSets) {
    for (DSMaterialInfo* m : set->materials) {
      if (m->type == MATERIAL_TEX2) static_cast<DSMaterialInfo_TEX2*>(m)->factor = factor;
    }
  }
}
