#pragma once
// Meshes: a .x file read through the data files (pak_hook.h) into a frame hierarchy
// (mesh_allocator.h) with one material set per container and the file's animation controller.
// A mesh is a device object shared through DSHandle; models draw it with material sets of their
// own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/device/device_object.h"
#include "engine/mesh/material.h"
#include "engine/mesh/mesh_allocator.h"
#include "platform/mesh/animation.h"
#include "platform/mesh/math.h"

namespace plat { class GlDevice; }

class CD3DMesh : public CDSObject {
 public:
  CD3DMesh();
  ~CD3DMesh() override;
  void Release() override { CDSObject::Release(); }
  void OnLostDevice() override {}  // the mesh data lives in memory of its own
  bool OnResetDevice() override { return true; }

  // Brings the frames' matrices up to date and draws every container with the given sets;
  // false when nothing is loaded, and false without a device (the matrices are updated all the
  // same).
  bool Render(const DSMaterialSets& sets, plat::GlDevice* device, plat::Matrix world);
  void Clear();

  plat::Matrix scale = plat::MatrixIdentity();
  DSFrame* root = nullptr;
  DSMaterialSets materialSets;
  std::unique_ptr<plat::AnimationController> controller;
};

using DSMeshHandle = DSHandle<CD3DMesh>;

struct DSMeshListRow {
  const char* name;  // null ends the table
  uint32_t unused;
  float scale;
};

// The mesh factory: registered in the device instance, or null without one.
CD3DMesh* CreateMeshObject();
bool LoadMeshFile(const char* name, DSMeshHandle& out);
// The number of rows; a row that fails leaves an empty handle.
int LoadMeshList(const DSMeshListRow* rows, std::vector<DSMeshHandle>& out);
// A load that fails or throws part-way leaves nothing loaded; no bytes fail.
bool LoadMeshFromMemory(CD3DMesh* mesh, const uint8_t* bytes, size_t size, const char* folder,
                        plat::GlDevice* device);
