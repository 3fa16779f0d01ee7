// The engine's global objects, in the order they are built (and destroyed in reverse): the
// system start-up first, then the input manager, then the application object, then the
// second timer-period release. SystemShutdown, registered first, runs last at exit.
#include <cstdlib>

#include "engine/app/app.h"
#include "engine/core/startup.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/module/module.h"

namespace {
const bool g_started = (SystemStartup(), true);
}  // namespace

uint32_t g_FeatureMask = 0;
InputManager g_InputManager;
CMyApp g_App;

namespace {
const bool g_timerReleaseRegistered = (std::atexit(EndTimerPeriod) == 0);
}  // namespace
