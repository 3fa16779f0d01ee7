#pragma once
// Every seam of the engine in one place: what the engine needs of the layers above it, and the
// few platform services tests stand in for. Each is an interface named for what the engine
// needs, declared beside its caller with its default. A seam is never null: each starts at its
// default (engine_bindings.cpp), which does nothing where the seam's absence means nothing
// happens, and is the platform's own where it stands for a platform service. The program binds
// the real ones once, in BindProgram (brgame/wiring.cpp); tests bind their doubles through
// ScopedBindings.
class IResidentLink;      // engine/app/app_links.h: NoResidentLink
class IFatalErrorScreen;  // engine/app/app_links.h: NoFatalErrorScreen
class IModuleFactory;     // engine/module/control_module.h: NoModuleFactory
class IDataFiles;         // engine/file/pak_hook.h: DiskDataFiles
class IInputState;        // engine/input/input_manager.h: PlatformInputState
class IFatalScreenIo;     // engine/fatal/fatal_error_screen.h: PlatformFatalScreenIo
class ISoundObserver;     // engine/sound/sound_observer.h: NoSoundObserver

struct EngineBindings {
  // Every seam at its default.
  EngineBindings();

  IResidentLink* resident;
  IFatalErrorScreen* fatalScreen;
  IModuleFactory* modules;
  IDataFiles* dataFiles;
  IInputState* input;
  IFatalScreenIo* fatalScreenIo;
  ISoundObserver* soundObserver;

  // The bindings in force; bind one by assigning it (never null).
  static EngineBindings& Current() {
    static EngineBindings bindings;
    return bindings;
  }
};

// The one instance of a seam's default: it holds no state, so one serves every binding.
template <class Default>
Default* DefaultSeam() {
  static Default instance;
  return &instance;
}
