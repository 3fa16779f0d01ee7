#pragma once
// The display adapter: what the device search asks before a device exists. One adapter with
// one device kind (a hardware device with transform and lighting); the display's modes and
// the desktop mode come from SDL, formats with the fixed-function numbering.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/d3d_types.h"

namespace plat {

class GlDevice;
class Window;

class DisplayAdapter {
 public:
  // Null when the video system cannot start.
  static std::unique_ptr<DisplayAdapter> Open();

  // Every mode of the display in the given format (empty for a format the display lacks).
  std::vector<DisplayMode> Modes(uint32_t format) const;
  DisplayMode DesktopMode() const;
  // The capabilities of the device type, or false for a type this platform has not.
  bool GetDeviceCaps(uint32_t deviceType, DeviceCaps* caps) const;
  // Whether the device draws into backBufferFormat on a display in adapterFormat.
  bool CheckDeviceType(uint32_t deviceType, uint32_t adapterFormat, uint32_t backBufferFormat,
                       bool windowed) const;
  bool CheckDepthStencil(uint32_t deviceType, uint32_t depthFormat) const;
  bool CheckMultiSample(uint32_t deviceType, uint32_t multiSampleType) const;
  GlDevice* CreateDevice(uint32_t deviceType, Window* focus, uint32_t behaviourFlags,
                         const PresentParameters& params) const;

 private:
  DisplayAdapter() = default;
};

// The fixed-function format of an SDL pixel format (0 when it has none).
uint32_t FormatFromSdl(uint32_t sdlFormat);

}  // namespace plat
