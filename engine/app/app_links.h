#pragma once
// What the application frame, the screens' common base and the sound helpers need of the layers
// above the engine (the resident system module, the cabinet services, the fatal-error screen).
// The engine only declares it; the program binds an implementation at start (EngineBindings).
// Until then each is at its default, which is absent: no resident module is created, the sound
// helpers do nothing and the fatal-error screen is not shown.
#include <cstdint>
#include <memory>

#include "engine/core/engine_bindings.h"

namespace plat { class Window; }
class CMyApp;
class CMyModuleBase;
struct DSSoundState;

class IResidentLink {
 public:
  virtual ~IResidentLink() = default;
  // The resident module, constructed with its owner and not yet initialised.
  virtual std::unique_ptr<CMyModuleBase> CreateResidentModule(CMyApp* owner) = 0;

  // A screen's start: block coins unless they are blocked already, fade the screen in from
  // the fade colour over ms, stop the playing voice line, restart the 30,000 ms countdown.
  virtual void BlockCoinsAtModuleStart() = 0;
  virtual void FadeInScreen(uint32_t ms) = 0;
  virtual void StopVoiceLine() = 0;
  virtual void RestartModuleCountdown() = 0;
  // Bit 0 of the resident module's option word.
  virtual bool IsDebugEnabled() = 0;
  // Maps a raw touch point through the services container's calibration; false without one.
  virtual bool MapTouchPoint(int32_t* x, int32_t* y) = 0;

  // Shut-down after an error: the code into the record's error history, then the bookkeeping
  // save (negative: failed, or no services container).
  virtual void PushErrorHistory(int32_t code) = 0;
  virtual int32_t SaveBookkeeping() = 0;

  // The sound state the resident module owns, from its Init until it goes; null otherwise.
  virtual DSSoundState* Sound() = 0;
};

// No resident module: nothing is created, a screen's start does nothing, debug is off, touch
// points stay raw, and the shut-down after an error has nothing to record or save.
class NoResidentLink : public IResidentLink {
 public:
  std::unique_ptr<CMyModuleBase> CreateResidentModule(CMyApp*) override;
  void BlockCoinsAtModuleStart() override {}
  void FadeInScreen(uint32_t) override {}
  void StopVoiceLine() override {}
  void RestartModuleCountdown() override {}
  bool IsDebugEnabled() override { return false; }
  bool MapTouchPoint(int32_t*, int32_t*) override { return false; }
  void PushErrorHistory(int32_t) override {}
  int32_t SaveBookkeeping() override { return 0; }
  DSSoundState* Sound() override { return nullptr; }
};

// The application's resident module while it exists, or null.
CMyModuleBase* ResidentModule();
// The resident module exists.
bool ResidentRunning();

// The fatal-error screen: prepared at start, run on the way out after an error while the
// window still exists.
class IFatalErrorScreen {
 public:
  virtual ~IFatalErrorScreen() = default;
  virtual void Prepare(bool fullScreen) = 0;
  virtual void Run(plat::Window* window, int32_t code) = 0;
};

// No fatal-error screen: nothing is prepared and nothing shown.
class NoFatalErrorScreen : public IFatalErrorScreen {
 public:
  void Prepare(bool) override {}
  void Run(plat::Window*, int32_t) override {}
};
