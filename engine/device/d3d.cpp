#include "engine/device/d3d.h"

#include "engine/device/device_search.h"
#include "engine/geometry/colour.h"
#include "platform/gfx/display_adapter.h"
#include "platform/gfx/gl_device.h"

using namespace plat;

CD3D::CD3D() = default;

CD3D::~CD3D() { ReleaseDevice(); }

HRESULT CD3D::ConfirmDevice(const DeviceCaps&, uint32_t, uint32_t, uint32_t) { return D3D_OK; }

void CD3D::ReleaseDevice() {
  if (device) {
    device->Release();
    device = nullptr;
  }
  d3d.reset();
  listeners.reset();
}

void CD3D::Clear() {
  if (!device || lost) return;
  const uint32_t flags = depthBuffer ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER : D3DCLEAR_TARGET;
  device->Clear(0, nullptr, flags, kBlack, 1.0f, 0);
}

bool CD3D::BeginFrame() {
  if (!device) return false;
  if (lost) {
    const HRESULT hr = device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST) return false;
    if (hr == D3DERR_DEVICENOTRESET) {
      RequestReset();
      return false;
    }
  }
  // While lost the frame is never begun, whatever the test said.
  if (lost) return false;
  return device->BeginScene() >= 0;
}

bool CD3D::EndFrame() {
  if (!device || lost) return false;
  const HRESULT end = device->EndScene();
  if (device->Present() == D3DERR_DEVICELOST) lost = 1;
  return end >= 0;
}

void CD3D::SetDefaultStates() {
  if (!device || lost) return;
  device->SetRenderState(D3DRS_DITHERENABLE, 1);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
}

bool CD3D::OnLostDevice() {
  if (!device) return false;
  // The listener list is always empty: nothing to call.
  released = 1;
  return true;
}

void CD3D::RequestReset() {
  resetNeeded = 1;
  released = 0;
}

bool CD3D::ResetDevice() {
  if (!device) return false;
  if (device->Reset(presentParams) < 0) {
    lost = 1;
    return false;
  }
  resetNeeded = 0;
  released = 0;
  lost = 0;
  SetDefaultStates();
  Clear();
  if (BeginFrame()) EndFrame();
  return true;
}

bool IsDeviceReady(const CD3D* d3d) { return d3d && d3d->device && !d3d->lost; }

namespace {
uint32_t CreationFlags(uint32_t vertexKind) {
  const uint32_t flags = BehaviourFlagsOf(vertexKind);
  return (flags ? flags : D3DCREATE_SOFTWARE_VERTEXPROCESSING) | D3DCREATE_MULTITHREADED;
}
}  // namespace

bool CreateD3DDevice(CD3D* d3d, Window* window, uint32_t width, uint32_t height, uint32_t flags) {
  d3d->ReleaseDevice();
  d3d->listeners = std::make_unique<D3DLstNd>();
  d3d->d3d = DisplayAdapter::Open();
  if (!d3d->d3d) return false;
  d3d->window = window;
  d3d->width = width;
  d3d->height = height;
  d3d->refreshRate = 60;
  d3d->fullscreen = flags & 1;
  d3d->depthBuffer = (flags >> 1) & 1;

  D3DModeSearch search;
  search.adapter = d3d->d3d.get();
  search.width = width;
  search.height = height;
  search.refreshRate = 60;
  search.depthWanted = d3d->depthBuffer != 0;
  search.context = d3d;
  if (search.Run() < 0) {
    d3d->d3d.reset();
    return false;
  }
  D3DChoice choice;
  const bool full = ChooseFullscreen(&choice, search);
  const bool windowed = ChooseWindowed(&choice, search);
  if (d3d->fullscreen && full) choice.windowed = false;
  else if (windowed) choice.windowed = true;
  else if (full) choice.windowed = false;
  else {
    d3d->ReleaseDevice();
    return false;
  }
  d3d->fullscreen = choice.windowed ? 0 : 1;
  FillPresentParameters(choice, search, window, &d3d->presentParams);
  d3d->presentParams.autoDepthStencilFormat = D3DFMT_D24X8;
  const D3DChoiceHalf& half = choice.windowed ? choice.windowedHalf : choice.fullscreenHalf;
  d3d->device = d3d->d3d->CreateDevice(half.combo->deviceType, window, CreationFlags(half.vertexKind),
                                       d3d->presentParams);
  // Without a device there is nothing to draw on: the screen cannot start.
  if (!d3d->device) {
    d3d->ReleaseDevice();
    return false;
  }
  d3d->depthBuffer = d3d->device->HasDepthStencil() ? 1 : 0;
  d3d->device->GetDeviceCaps(&d3d->caps);
  d3d->lost = 0;
  d3d->released = 0;
  d3d->Clear();
  if (d3d->BeginFrame()) d3d->EndFrame();
  return true;
}
