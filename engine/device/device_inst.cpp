#include "engine/device/device_inst.h"

#include <new>

#include "engine/core/allocator.h"
#include "platform/gfx/gl_device.h"

CDSDeviceInst* g_DeviceInst = nullptr;
uint32_t g_DeviceInstUseCount = 0;

plat::GlDevice* DrawingDevice() { return g_DeviceInst && g_DeviceInst->ref ? g_DeviceInst->ref->device : nullptr; }
bool HasDrawingDevice() { return DrawingDevice() != nullptr; }

void DropReference(CDSObjBS* object) {
  if (object && --object->refCount == 0) delete object;
}

CDSRefDevice::~CDSRefDevice() { Clear(); }

void CDSRefDevice::Clear() {
  if (device) device->Release();
  device = nullptr;
  // Every capability and parameter back to 0, the texture formats to A8R8G8B8.
  valid = 0;
  deviceType = textureMemoryKB = 0;
  texSquareOnly = texPerspective = texPow2 = texCubeMap = texMipMap = 0;
  addrBorder = addrClamp = addrIndependentUV = addrMirror = addrMirrorOnce = addrWrap = 0;
  maxTextureWidth = maxVolumeExtent = maxTextureHeight = maxTextureRepeat = 0;
  maxTextureAspectRatio = maxAnisotropy = 0;
  backBufferWidth = backBufferHeight = backBufferFormat = depthStencilFormat = 0;
  backBufferCount = 0;
  windowed = autoDepthStencil = 0;
  deviceWindow = nullptr;
  multiSampleType = multiSampleQuality = swapEffect = 0;
  textureFormat = textureFormat2 = 21;
}

bool CDSRefDevice::SetDevice(plat::GlDevice* newDevice) {
  Clear();
  if (!newDevice) return false;
  plat::DeviceCaps caps;
  plat::PresentParameters pp;
  if (newDevice->GetDeviceCaps(&caps) < 0 || newDevice->GetPresentParameters(&pp) < 0) return false;
  newDevice->AddRef();
  device = newDevice;
  deviceType = caps.deviceType;
  textureMemoryKB = newDevice->GetAvailableTextureMem() >> 10;
  auto bit = [](uint32_t word, uint32_t mask) -> uint8_t { return (word & mask) ? 1 : 0; };
  texSquareOnly = bit(caps.textureCaps, plat::D3DPTEXTURECAPS_SQUAREONLY);
  texPerspective = bit(caps.textureCaps, plat::D3DPTEXTURECAPS_PERSPECTIVE);
  texPow2 = bit(caps.textureCaps, plat::D3DPTEXTURECAPS_POW2);
  texCubeMap = bit(caps.textureCaps, plat::D3DPTEXTURECAPS_CUBEMAP);
  texMipMap = bit(caps.textureCaps, plat::D3DPTEXTURECAPS_MIPMAP);
  addrBorder = bit(caps.textureAddressCaps, plat::D3DPTADDRESSCAPS_BORDER);
  addrClamp = bit(caps.textureAddressCaps, plat::D3DPTADDRESSCAPS_CLAMP);
  addrIndependentUV = bit(caps.textureAddressCaps, plat::D3DPTADDRESSCAPS_INDEPENDENTUV);
  addrMirror = bit(caps.textureAddressCaps, plat::D3DPTADDRESSCAPS_MIRROR);
  addrMirrorOnce = bit(caps.textureAddressCaps, plat::D3DPTADDRESSCAPS_MIRRORONCE);
  addrWrap = bit(caps.textureAddressCaps, plat::D3DPTADDRESSCAPS_WRAP);
  maxTextureWidth = caps.maxTextureWidth;
  maxVolumeExtent = caps.maxVolumeExtent;
  maxTextureHeight = caps.maxTextureHeight;
  maxTextureRepeat = caps.maxTextureRepeat;
  maxTextureAspectRatio = caps.maxTextureAspectRatio;
  maxAnisotropy = caps.maxAnisotropy;
  backBufferWidth = pp.backBufferWidth;
  backBufferHeight = pp.backBufferHeight;
  backBufferFormat = pp.backBufferFormat;
  depthStencilFormat = pp.autoDepthStencilFormat;
  backBufferCount = static_cast<uint16_t>(pp.backBufferCount);
  windowed = static_cast<uint8_t>(pp.windowed);
  autoDepthStencil = static_cast<uint8_t>(pp.enableAutoDepthStencil);
  deviceWindow = pp.deviceWindow;
  multiSampleType = pp.multiSampleType;
  multiSampleQuality = pp.multiSampleQuality;
  swapEffect = pp.swapEffect;
  valid = 1;
  return true;
}

void CDSDeviceInst::OnLostDevice() {
  for (size_t i = 0; i < objects.objects.size(); ++i)
    if (CDSObject* object = objects.objects[i]) object->OnLostDevice();
}

bool CDSDeviceInst::OnResetDevice() {
  bool ok = true;
  for (size_t i = 0; i < objects.objects.size(); ++i)
    if (CDSObject* object = objects.objects[i]) ok = object->OnResetDevice() && ok;
  return ok;
}

CDSDeviceInst::~CDSDeviceInst() { DetachRefDevice(this); }

void DetachRefDevice(CDSDeviceInst* inst) {
  ReleaseAllObjects(&inst->objects);
  ReserveObjectList(&inst->objects);
  if (inst->camera && g_SystemAllocator) g_SystemAllocator->Free(inst->camera);
  inst->camera = nullptr;
  DropReference(inst->ref);
  inst->ref = nullptr;
}

bool AttachRefDevice(CDSDeviceInst* inst, CDSRefDevice* ref) {
  DetachRefDevice(inst);
  if (!ref || !ref->device) return false;
  ++ref->refCount;
  inst->ref = ref;
  void* block = g_SystemAllocator ? g_SystemAllocator->Calloc(1, sizeof(DSCameraBlock)) : nullptr;
  if (!block) {
    DetachRefDevice(inst);
    return false;
  }
  inst->camera = static_cast<DSCameraBlock*>(block);
  return true;
}

void ReleaseDeviceInst() {
  if (g_DeviceInstUseCount > 1) {
    --g_DeviceInstUseCount;
    return;
  }
  g_DeviceInstUseCount = 0;
  delete g_DeviceInst;
  g_DeviceInst = nullptr;
}

bool AcquireDeviceInst(plat::GlDevice* device) {
  if (!device) return false;
  if (g_DeviceInst) {
    ++g_DeviceInstUseCount;
    return true;
  }
  auto* ref = new (std::nothrow) CDSRefDevice();
  if (!ref || !ref->SetDevice(device)) {
    DropReference(ref);
    ReleaseDeviceInst();
    return false;
  }
  g_DeviceInst = new (std::nothrow) CDSDeviceInst();
  if (!g_DeviceInst) {
    DropReference(ref);
    ReleaseDeviceInst();
    return false;
  }
  ++g_DeviceInstUseCount;
  if (!AttachRefDevice(g_DeviceInst, ref)) {
    DropReference(ref);
    ReleaseDeviceInst();
    return false;
  }
  DropReference(ref);  // the instance keeps its own
  return true;
}
