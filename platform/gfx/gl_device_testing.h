#pragma once
// What tests watch and drive on the GL device that the program never does: the states sent,
// the lost cycle, frames stepped without their pixels, the shortcuts turned off.
#include <cstdint>
#include <vector>

namespace plat {

class GlDevice;

namespace testdevice {

// Every Set*State call, appended to the log while one is given (null stops it).
enum class StateKind : uint32_t { Render, Stage, Sampler };
struct StateCall {
  StateKind kind;
  uint32_t index;  // stage or sampler; 0 for render states
  uint32_t type;
  uint32_t value;
  bool operator==(const StateCall&) const = default;
};
void RecordStates(GlDevice& device, std::vector<StateCall>* log);

// The lost cycle: after LoseDevice the next Present reports the device lost and
// TestCooperativeLevel says "lost" until AllowReset, then "not reset" until a good Reset.
// FailResets(n): the next n resets fail.
void LoseDevice(GlDevice& device);
void AllowReset(GlDevice& device);
void FailResets(GlDevice& device, int count);

// Frames nobody looks at: while on, every call still runs (states, vertices, textures, render
// targets), but the pixels of the back buffer are left as they are.
void SkipBackBufferPixels(GlDevice& device, bool on);

// The device's shortcuts (draw_shortcuts.h) on or off; the picture must be the same.
void SetDrawShortcuts(GlDevice& device, bool on);

}  // namespace testdevice
}  // namespace plat
