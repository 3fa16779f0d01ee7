#include "engine/core/engine_bindings.h"

#include "engine/app/app_links.h"
#include "engine/fatal/fatal_error_screen.h"
#include "engine/file/pak_hook.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/sound/sound_observer.h"

EngineBindings::EngineBindings()
    : resident(DefaultSeam<NoResidentLink>()),
      fatalScreen(DefaultSeam<NoFatalErrorScreen>()),
      modules(DefaultSeam<NoModuleFactory>()),
      dataFiles(DefaultSeam<DiskDataFiles>()),
      input(DefaultSeam<PlatformInputState>()),
      fatalScreenIo(DefaultSeam<PlatformFatalScreenIo>()),
      soundObserver(DefaultSeam<NoSoundObserver>()) {}
