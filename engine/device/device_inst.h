#pragma once
// The shared device instance: a counted reference to the application's device with a snapshot
// of its capabilities and back-buffer parameters, the registry of device objects and the
// camera block. The first acquirer builds it, the last releaser destroys it.
#include <cstdint>

#include "engine/device/camera_block.h"
#include "engine/device/device_object.h"

namespace plat { class GlDevice; }

class CDSObjBS {
 public:
  CDSObjBS() = default;
  CDSObjBS(const CDSObjBS&) = delete;
  CDSObjBS& operator=(const CDSObjBS&) = delete;
  virtual ~CDSObjBS() = default;
  uint32_t refCount = 1;
};

// One reference fewer; deleted at 0.
void DropReference(CDSObjBS* object);

class CDSDeviceBS : public CDSObjBS {
 public:
  virtual void OnLostDevice() = 0;
  virtual bool OnResetDevice() = 0;

  plat::GlDevice* device = nullptr;  // with a reference of its own
  uint8_t valid = 0;
  uint32_t deviceType = 0;
  uint32_t textureMemoryKB = 0;
  uint8_t texSquareOnly = 0, texPerspective = 0, texPow2 = 0, texCubeMap = 0, texMipMap = 0;
  uint8_t addrBorder = 0, addrClamp = 0, addrIndependentUV = 0, addrMirror = 0, addrMirrorOnce = 0,
          addrWrap = 0;
  uint32_t maxTextureWidth = 0, maxVolumeExtent = 0, maxTextureHeight = 0, maxTextureRepeat = 0,
           maxTextureAspectRatio = 0, maxAnisotropy = 0;
  uint32_t backBufferWidth = 0, backBufferHeight = 0, backBufferFormat = 0, depthStencilFormat = 0;
  uint16_t backBufferCount = 0;
  uint8_t windowed = 0, autoDepthStencil = 0;
  void* deviceWindow = nullptr;
  uint32_t multiSampleType = 0, multiSampleQuality = 0, swapEffect = 0;
  uint32_t textureFormat = 21, textureFormat2 = 21;  // A8R8G8B8
};

class CDSRefDevice : public CDSDeviceBS {
 public:
  ~CDSRefDevice() override;
  void OnLostDevice() override {}
  bool OnResetDevice() override { return true; }
  // Takes a reference to device and snapshots it; false without a device or snapshot.
  bool SetDevice(plat::GlDevice* device);

 private:
  void Clear();
};

class CDSDeviceInst {
 public:
  CDSDeviceInst() = default;
  CDSDeviceInst(const CDSDeviceInst&) = delete;
  CDSDeviceInst& operator=(const CDSDeviceInst&) = delete;
  virtual void OnLostDevice();
  virtual bool OnResetDevice();  // every object is told, even after one fails
  virtual ~CDSDeviceInst();

  CDSRefDevice* ref = nullptr;
  DSOBJ_LIST objects;
  DSCameraBlock* camera = nullptr;  // from g_SystemAllocator, zero-filled
};

extern CDSDeviceInst* g_DeviceInst;
extern uint32_t g_DeviceInstUseCount;

// The device to draw on: the instance's, when there is an instance with a reference and a device;
// else null.
plat::GlDevice* DrawingDevice();
// Whether there is a device to draw on.
bool HasDrawingDevice();

bool AcquireDeviceInst(plat::GlDevice* device);
void ReleaseDeviceInst();
bool AttachRefDevice(CDSDeviceInst* inst, CDSRefDevice* ref);
void DetachRefDevice(CDSDeviceInst* inst);
