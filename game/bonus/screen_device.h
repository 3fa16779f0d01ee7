#pragma once
// Whether the screens of the large griddle have a device to draw on.
#include "engine/device/device_inst.h"

inline bool HasDrawingDevice() { return g_DeviceInst && g_DeviceInst->ref && g_DeviceInst->ref->device; }
