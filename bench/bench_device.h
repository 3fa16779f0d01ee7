#pragma once
// The real GL device for the drawing benchmarks: SDL's offscreen driver, a 1024x768 window,
// the shared device instance acquired. Made once per process.
#include <cstdlib>

#include "engine/core/startup.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/window.h"

namespace benchdev {

inline plat::LRESULT Proc(plat::Window* w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// The device, or null when none can be made.
inline CD3D* Device() {
  static CD3D* d3d = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SystemStartup();
    plat::RegisterClass({"KurumaruBench", &Proc});
    plat::Window* window = plat::Window::Create("KurumaruBench", "KurumaruBench", plat::WindowStyle::Captioned, 1024, 768);
    auto* made = new CD3D();
    if (!window || !CreateD3DDevice(made, window, 1024, 768, 2) || !AcquireDeviceInst(made->device)) return static_cast<CD3D*>(nullptr);
    made->SetDefaultStates();
    return made;
  }();
  return d3d;
}

// Waits for the device to finish what it was given (a one-pixel read-back).
inline void Finish() {
  uint32_t px = 0;
  Device()->device->ReadBackBuffer(0, 0, 1, 1, &px);
}

}  // namespace benchdev
