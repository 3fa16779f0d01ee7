#pragma once
// A stand-in resident module for the operator screens, and a frame driver on the injected
// clock: the application's controller with a factory that only notes the requested id, a
// pointer the test moves, and a device instance so that the screens run.
#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <vector>

#include "engine/app/app.h"
#include "engine/device/device_inst.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/module/game_base.h"
#include "platform/os/clock.h"
#include "system/operator/operator_host.h"
#include "system/record/sys_info.h"
#include "tests/support/plain_module_factory.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace optest {

struct FadeCall {
  uint32_t colour;
  uint32_t ms;
};

// Fades last as long as asked on the injected clock.
class FakeHost : public IOperatorHost {
 public:
  PLX_SYSInfo& Info() override { return info; }
  void FadeScreenTo(uint32_t colour, uint32_t ms) override {
    fades.push_back({colour, ms});
    fadeEnd = plat::TimeGetTime() + ms;
  }
  void FadeScreenClear(uint32_t ms) override { FadeScreenTo(fades.empty() ? 0 : fades.back().colour & 0xFFFFFF, ms); }
  bool IsScreenFading() override { return static_cast<int32_t>(fadeEnd - plat::TimeGetTime()) > 0; }
  void SlideCreditPanel(int32_t mode, bool animate) override { slides.push_back(animate ? mode : -100 - mode); }
  uint32_t& OptionWord() override { return optionWord; }
  // The menu answers with the scripted commands, one a frame.
  int32_t MenuInput(uint32_t bits) override {
    inputs.push_back(bits);
    if (script.empty()) return 0;
    const int32_t id = script.front();
    script.erase(script.begin());
    return id;
  }
  void MenuBack() override { ++backs; }
  void MenuReset() override { ++resets; }
  void MenuResetItem(int32_t command) override { resetItems.push_back(command); }
  const char* RentalCid() override { return cid; }

  std::vector<int32_t> script;
  std::vector<uint32_t> inputs;
  int backs = 0, resets = 0;
  std::vector<int32_t> resetItems;
  const char* cid = nullptr;

  PLX_SYSInfo info;
  std::vector<FadeCall> fades;
  std::vector<int32_t> slides;
  uint32_t fadeEnd = 0;
  uint32_t optionWord = 0x13006;
};

class OperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bindings.Engine().modules = &modules_;
    g_App.control = std::make_unique<CMyControlModule>();
    g_App.control->currentId = 5;
    g_App.control->nextId = 5;
    ApplyStartDefaults(host.info.record);
    PublishResidentSysInfo(&host.info);
    bindings.System().operatorHost = &host;
  }
  void TearDown() override {
    PublishResidentSysInfo(nullptr);
    g_App.control.reset();
  }

  // One frame of 16 ms with the switches pressed in it.
  void Frame(CMod_GameBase& screen, uint32_t pressed = 0) {
    plat::testclock::Advance(16);
    host.info.pressedThisFrame = pressed;
    screen.Update();
    host.info.pressedThisFrame = 0;
  }
  void Frames(CMod_GameBase& screen, int n) {
    for (int i = 0; i < n; ++i) Frame(screen);
  }
  // The module requested from the controller (0: none).
  int32_t Requested() const { return g_App.control->HasPending() ? g_App.control->nextId : 0; }

  ScopedTestClock clock_{100000};
  FakeHost host;
  DSPointerState pointer;

 private:
  PlainModuleFactory modules_;
  CDSDeviceInst deviceInst_;
  ScopedGlobal<DSPointerState*> publishedPointer_{g_Pointer, &pointer};
  ScopedGlobal<CDSDeviceInst*> publishedDevice_{g_DeviceInst, &deviceInst_};
  // The screen's Release leaves the instance to the test.
  ScopedGlobal<uint32_t> deviceUses_{g_DeviceInstUseCount, 2};

 protected:
  // Last, so the bindings go back before what they point at goes.
  ScopedBindings bindings;
};

}  // namespace optest
