#include "platform/gfx/gl_device_testing.h"

#include "platform/gfx/gl_device.h"

namespace plat::testdevice {

struct Access {
  static void RecordStates(GlDevice& d, std::vector<StateCall>* log) { d.stateLog_ = log; }
  static void LoseDevice(GlDevice& d) { d.loseOnPresent_ = true; }
  static void AllowReset(GlDevice& d) {
    if (d.lost_ == GlDevice::LostState::Lost) d.lost_ = GlDevice::LostState::NotReset;
  }
  static void FailResets(GlDevice& d, int count) { d.failResets_ = count; }
  static void SkipBackBufferPixels(GlDevice& d, bool on) { d.skipBackBufferPixels_ = on; }
  static void SetDrawShortcuts(GlDevice& d, bool on) { d.drawShortcuts_ = on; }
};

void RecordStates(GlDevice& device, std::vector<StateCall>* log) { Access::RecordStates(device, log); }
void LoseDevice(GlDevice& device) { Access::LoseDevice(device); }
void AllowReset(GlDevice& device) { Access::AllowReset(device); }
void FailResets(GlDevice& device, int count) { Access::FailResets(device, count); }
void SkipBackBufferPixels(GlDevice& device, bool on) { Access::SkipBackBufferPixels(device, on); }
void SetDrawShortcuts(GlDevice& device, bool on) { Access::SetDrawShortcuts(device, on); }

}  // namespace plat::testdevice
