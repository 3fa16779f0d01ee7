#include "engine/mesh/d3d_mesh.h"

#include <cstring>
#include <span>

#include "engine/device/device_inst.h"
#include "engine/file/file_data.h"
#include "engine/file/pak_hook.h"
#include "engine/file/path_util.h"
#include "platform/gfx/gl_device.h"

namespace {

constexpr int kMaxListRows = 1000;

void UpdateFrameMatrices(DSFrame* frame, const plat::Matrix& parent) {
  for (; frame; frame = static_cast<DSFrame*>(frame->sibling)) {
    frame->combined = plat::MatrixMultiply(frame->transformationMatrix, parent);
    UpdateFrameMatrices(static_cast<DSFrame*>(frame->firstChild), frame->combined);
  }
}

// Begin, the subset, End: the material may draw the subset itself.
void DrawSubsetWith(DSMaterialInfo* material, plat::GlDevice* device, const plat::Mesh* mesh, uint32_t subset) {
  if (!material->Begin(device)) return;
  if (material->flags & MATERIAL_OWN_DRAW) {
    material->DrawSubset(device, mesh, subset);
  } else if (mesh) {
    device->DrawMeshSubset(*mesh, subset);
  }
  if (material->flags & MATERIAL_CALL_END) material->End(device);
}

// A subset whose material the set lacks (a set left short, an attribute beyond it) is not drawn.
DSMaterialInfo* MaterialAt(const DSMaterialSet& set, uint32_t i) {
  return i < set.materials.size() ? set.materials[i] : nullptr;
}

void DrawSkinnedContainer(const DSMaterialSet& set, const DSMeshContainer& c, plat::GlDevice* device) {
  const DSSkinData& skin = *c.skin;
  plat::GlDevice& states = *device;
  if (skin.softwareProcessing) states.SetSoftwareVertexProcessing(true);
  states.SetRenderState(plat::D3DRS_VERTEXBLEND,
                        skin.maxVertexInfluences == 1 ? plat::D3DVBF_0WEIGHTS : skin.maxVertexInfluences - 1);
  if (skin.maxVertexInfluences) states.SetRenderState(plat::D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
  for (uint32_t g = 0; g < skin.boneCombinations.size(); ++g) {
    const plat::BoneCombination& combination = skin.boneCombinations[g];
    for (uint32_t p = 0; p < skin.paletteSize && p < combination.boneId.size(); ++p) {
      const uint32_t bone = combination.boneId[p];
      if (bone == plat::kNoIndex || bone >= skin.boneMatrices.size() || !skin.boneMatrices[bone]) continue;
      states.SetTransform(plat::D3DTS_WORLDMATRIX(p), plat::MatrixMultiply(skin.boneOffsets[bone], *skin.boneMatrices[bone]));
    }
    if (DSMaterialInfo* material = MaterialAt(set, combination.attribId)) {
      DrawSubsetWith(material, device, c.holder.draw.get(), g);
    }
  }
  states.SetRenderState(plat::D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
  states.SetRenderState(plat::D3DRS_VERTEXBLEND, plat::D3DVBF_DISABLE);
  if (skin.softwareProcessing) states.SetSoftwareVertexProcessing(false);
}

void DrawMeshContainer(const DSMaterialSets& sets, const DSMeshContainer& c, plat::GlDevice* device,
                       const DSFrame& frame) {
  if (c.materialSetIndex >= sets.size() || !sets[c.materialSetIndex]) return;
  const DSMaterialSet& set = *sets[c.materialSetIndex];
  if (c.skin) {
    DrawSkinnedContainer(set, c, device);
    return;
  }
  device->SetTransform(plat::D3DTS_WORLD, frame.combined);
  for (uint32_t i = 0; i < c.numMaterials; ++i) {
    if (DSMaterialInfo* material = MaterialAt(set, i)) DrawSubsetWith(material, device, c.holder.draw.get(), i);
  }
}

void DrawFrame(const DSMaterialSets& sets, const DSFrame* frame, plat::GlDevice* device) {
  for (; frame; frame = static_cast<const DSFrame*>(frame->sibling)) {
    for (auto* c = static_cast<const DSMeshContainer*>(frame->meshContainer); c;
         c = static_cast<const DSMeshContainer*>(c->nextMeshContainer)) {
      DrawMeshContainer(sets, *c, device, *frame);
    }
    DrawFrame(sets, static_cast<const DSFrame*>(frame->firstChild), device);
  }
}

// The bytes of a mesh file: from the pack once it serves the data files, else from disk.
DSFILE_DATA* OpenMeshBytes(const char* name) { return OpenDataFile(name); }

bool Fail(DSMeshHandle& out) {
  out.Reset();
  return false;
}

}  // namespace

CD3DMesh::CD3DMesh() { Clear(); }

CD3DMesh::~CD3DMesh() { Clear(); }

void CD3DMesh::Clear() {
  controller.reset();
  if (root) {
    CAllocateHierarchy allocator(nullptr, nullptr, nullptr);
    plat::FrameDestroy(root, allocator);
  }
  root = nullptr;
  DestroyMaterialSets(materialSets);
  scale = plat::MatrixIdentity();
}

bool CD3DMesh::Render(const DSMaterialSets& sets, plat::GlDevice* device, plat::Matrix world) {
  if (!root) return false;
  UpdateFrameMatrices(root, plat::MatrixMultiply(scale, world));
  if (!device) return false;
  DrawFrame(sets, root, device);
  return true;
}

CD3DMesh* CreateMeshObject() {
  auto* mesh = new CD3DMesh();
  mesh->Release();
  if (g_DeviceInst) {
    mesh->handle = RegisterObject(&g_DeviceInst->objects, mesh);
    if (mesh->handle) mesh->owner = g_DeviceInst;
  }
  if (!mesh->owner) {
    delete mesh;
    return nullptr;
  }
  return mesh;
}

bool LoadMeshFromMemory(CD3DMesh* mesh, const uint8_t* bytes, size_t size, const char* folder,
                        plat::GlDevice* device) {
  if (!mesh) return false;
  mesh->Clear();
  if (!bytes || size == 0) return false;
  CAllocateHierarchy allocator(folder, &mesh->materialSets, device);
  plat::Frame* root = nullptr;
  bool ok = false;
  try {
    plat::HResult hr = plat::LoadMeshHierarchyFromXInMemory(std::span(bytes, size), plat::MESH_MANAGED, allocator,
                                                             &root, &mesh->controller);
    mesh->root = static_cast<DSFrame*>(root);
    if (!plat::Failed(hr) && mesh->root) hr = SetupBoneMatrixPointers(mesh->root, mesh->root);
    ok = !plat::Failed(hr) && mesh->root;
  } catch (...) {
    ok = false;  // a half-built hierarchy is not a loaded mesh
  }
  if (!ok) mesh->Clear();
  return ok;
}

bool LoadMeshFile(const char* name, DSMeshHandle& out) {
  if (!name) return false;
  CD3DMesh* mesh = CreateMeshObject();
  if (!mesh) return Fail(out);
  std::unique_ptr<CD3DMesh> owned(mesh);
  char folder[kPathBufferSize] = {};
  BuildPath(folder, name, DSPathSource::LeftOut(), DSPathSource::LeftOut());
  const char* dir = std::strncmp(folder, ".\\", 2) == 0 ? folder + 2 : folder;
  if (!*name) return Fail(out);
  DSFILE_DATA* file = OpenMeshBytes(name);
  if (!file) return Fail(out);
  plat::GlDevice* device = DrawingDevice();
  const bool ok = LoadMeshFromMemory(mesh, file->data, file->size, dir, device);
  file->Release();
  delete file;
  if (!ok) return Fail(out);
  out = DSMeshHandle(owned.release());
  return true;
}

int LoadMeshList(const DSMeshListRow* rows, std::vector<DSMeshHandle>& out) {
  if (!rows) return 0;
  int n = 0;
  while (n < kMaxListRows && rows[n].name) ++n;
  out.clear();
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    DSMeshHandle& mesh = out[static_cast<size_t>(i)];
    LoadMeshFile(rows[i].name, mesh);
    if (mesh && mesh->root) mesh->scale = plat::MatrixScaling(rows[i].scale, rows[i].scale, rows[i].scale);
  }
  return n;
}
