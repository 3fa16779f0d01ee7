#pragma once
// Every seam of the engine in one place: what the engine needs of the layers above it, and the
// few platform services tests stand in for. Each is an interface named for what the engine
// needs, declared beside its caller; the program binds them at start (brgame/wiring.cpp).
// Unbound, a seam is absent and its caller does what its header says (most do nothing).
class IResidentLink;      // engine/app/app_links.h
class IFatalErrorScreen;  // engine/app/app_links.h
class IModuleFactory;     // engine/module/control_module.h
class IDataFiles;         // engine/file/pak_hook.h
class IInputState;        // engine/input/input_manager.h
class IFatalScreenIo;     // engine/fatal/fatal_error_screen.h
class ISoundObserver;     // engine/sound/sound_observer.h

struct EngineBindings {
  IResidentLink* resident = nullptr;
  IFatalErrorScreen* fatalScreen = nullptr;
  IModuleFactory* modules = nullptr;
  IDataFiles* dataFiles = nullptr;
  IInputState* input = nullptr;
  IFatalScreenIo* fatalScreenIo = nullptr;
  ISoundObserver* soundObserver = nullptr;

  // The bindings in force (all null until the program binds them); bind one by assigning it.
  static EngineBindings& Current() {
    static EngineBindings bindings;
    return bindings;
  }
};
