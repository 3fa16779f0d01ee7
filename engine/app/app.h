#pragma once
// The application object: CApp -> CD3DApp -> CMyApp, one instance g_App.
// Every part of the program reports a failure by storing an error code here (SetError); the
// main loop ends as soon as a code is stored.
#include <cstdint>
#include <memory>

#include "engine/app/feature_mask.h"
#include "platform/window/messages.h"

namespace plat { class Window; }
class CD3D;
class CMyControlModule;
class CMyModuleBase;

enum AppError : int32_t {
  ERR_NONE = 0,
  ERR_APP_INIT = 1,
  ERR_WINDOW_CREATE = 2,
  ERR_SYSTEM_CREATE = 3,
  ERR_APP_INIT_TWICE = 4,
  ERR_OUT_OF_MEMORY = 5,
  ERR_EXCEPTION = 6,
  ERR_SCREEN_INIT = 7,
  ERR_SOUND_INIT = 8,
  ERR_DATA_SETUP_INIT = 9,
  ERR_DATA_SETUP = 10,
  ERR_COIN_SHOOTER_INIT = 12,
  ERR_COIN_SHOOTER = 13,
  ERR_COIN_SHOOTER_FULL = 14,
  ERR_SCENT_SOLENOID = 15,
  ERR_SETTINGS_READ = 16,
  ERR_SETTINGS_WRITE = 17,
  ERR_TOUCH_PANEL = 18,
};

// The text every level gives for a non-zero code it does not know (with its leading blank).
inline constexpr const char kUnknownErrorText[] = " Unknown Error.";

// The feature mask: the FEATURE_ bits, kStartFeatureMask at start.
extern uint32_t g_FeatureMask;

// Window procedure results and message parameters as the window layer passes them.
using LRESULT = plat::LRESULT;
using WPARAM = plat::WPARAM;
using LPARAM = plat::LPARAM;

class CApp {
 public:
  CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;
  virtual ~CApp();
  virtual bool IsError() const { return errorCode != 0; }
  virtual void SetError(int32_t code) { errorCode = code; }
  virtual const char* GetErrorText() const;  // Shift-JIS, or null for code 0
  virtual void SetSceneId(int32_t id) { sceneId = id; }
  virtual void SetScreenMode(int32_t mode) { screenMode = mode; }
  virtual bool InitInstance(void* instance);
  virtual bool Init(plat::Window* wnd);
  virtual void Release();
  virtual int PreTranslateMessage(plat::Msg* msg);
  virtual LRESULT MsgProc(plat::Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam);
  virtual void Quit();
  virtual void Update() {}
  virtual bool Render() { return false; }

  plat::Window* window = nullptr;
  void* instance = nullptr;
  void* icon = nullptr;  // no icon resource on this platform: the window keeps the default
  int32_t screenMode = 0;
  uint8_t sizeFlag = 0;
  uint8_t active = 0;
  int32_t errorCode = 0;
  int32_t sceneId = -1;
  uint32_t frameCount = 0;
  uint8_t cursorVisible = 1;

 protected:
  void DestroyOwnWindow();
};

class CD3DApp : public CApp {
 public:
  ~CD3DApp() override;
  const char* GetErrorText() const override;
  bool Init(plat::Window* wnd) override;
  void Release() override;
  LRESULT MsgProc(plat::Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void RestoreDevice();

  CD3D* d3d = nullptr;

 protected:
  void DeleteDevice();
};

class CMyApp : public CD3DApp {
 public:
  ~CMyApp() override;
  const char* GetErrorText() const override;
  bool Init(plat::Window* wnd) override;
  void Release() override;
  LRESULT MsgProc(plat::Window* wnd, uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void Update() override;
  bool Render() override;
  void RestoreDevice() override;

  // The module controller: made at Init (unless a test gave one), deleted at Release.
  std::unique_ptr<CMyControlModule> control;
  // The resident module: made and initialised at Init, released and deleted at Release.
  std::unique_ptr<CMyModuleBase> resident;

 private:
  bool BeginFrame();
  bool EndFrame();
  void StepFlowFromKey();
};

extern CMyApp g_App;
