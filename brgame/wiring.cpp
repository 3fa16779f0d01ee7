#include "brgame/wiring.h"

#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/fatal/fatal_error_screen.h"
#include "engine/module/control_module.h"
#include "engine/module/module.h"
#include "game/bonus/game_bonus.h"
#include "game/curtain/curtain_edit.h"
#include "game/curtain/noren_parts.h"
#include "game/effect/effect_pool.h"
#include "game/name/name_entry.h"
#include "game/normal/game_normal.h"
#include "game/result/result.h"
#include "game/title/title.h"
#include "system/operator/adjust_mode.h"
#include "system/operator/error_app.h"
#include "system/operator/test_mode.h"
#include "system/resident/game_hooks.h"
#include "system/resident/resident_link.h"
#include "system/services/system_bindings.h"

std::unique_ptr<CMyModuleBase> CreateProgramModule(int32_t id) {
  // An id that names no screen gives no module.
  switch (id) {
    case MOD_TEST_MODE: return std::make_unique<CMod_TestMode>(&g_App, 0);
    case MOD_ADJUST_MODE: return std::make_unique<CMod_AdjustMode>(&g_App, 0);
    case MOD_ERROR_APP: return std::make_unique<CMod_ErrorApp>(&g_App, 0);
    case MOD_RESULT: return std::make_unique<CMod_Result>(&g_App, 0);
    case MOD_GAME_BONUS: return std::make_unique<CMod_GameBonus>(&g_App, 0);
    case MOD_RESULT_BONUS: return std::make_unique<CMod_Result>(&g_App, 1);
    case MOD_TITLE: return std::make_unique<CMod_Title>(&g_App, 0);
    case MOD_TITLE_AFTER_PLAY: return std::make_unique<CMod_Title>(&g_App, 1);
    case MOD_GAME_NORMAL: return std::make_unique<CMod_GameNormal>(&g_App, 0);
    case MOD_NAME_ENTRY: return std::make_unique<CMod_NameEntry>(&g_App, 0);
    case MOD_EDIT: return std::make_unique<CMod_Edit>(&g_App, 0);
    default:
      return nullptr;
  }
}

namespace {

class ProgramModuleFactory : public IModuleFactory {
 public:
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t id) override { return CreateProgramModule(id); }
};

// The game's answers to the resident module's calls (curtain parts, effect pool).
class ProgramGameHooks : public IGameHooks {
 public:
  void LoadCurtainParts() override { LoadSharedCurtainParts(); }
  void ReleaseCurtainParts() override { ReleaseSharedCurtainParts(); }
  void ResetEffectPool() override { ResetEffects(); }
  void LoadEffectTexture() override { ::LoadEffectTexture(); }
  void UpdateEffectPool(uint32_t dt) override { UpdateEffects(dt); }
  void ReleaseEffectTextures() override { ::ReleaseEffectTextures(); }
};

class ProgramFatalErrorScreen : public IFatalErrorScreen {
 public:
  void Prepare(bool fullScreen) override { PrepareFatalErrorScreen(fullScreen); }
  void Run(plat::Window* window, int32_t code) override { RunFatalErrorScreen(window, code); }
};

// Without state of their own: bound once, for the whole run.
ProgramModuleFactory g_programModules;
ProgramGameHooks g_gameHooks;
ProgramFatalErrorScreen g_fatalScreen;
ResidentLink g_residentLink;
ResidentDataFiles g_residentDataFiles;
ResidentServicesLink g_residentServices;

}  // namespace

IGameHooks& ProgramGameHooksInstance() { return g_gameHooks; }

void BindProgram() {
  EngineBindings& engine = EngineBindings::Current();
  engine.modules = &g_programModules;
  engine.fatalScreen = &g_fatalScreen;
  engine.resident = &g_residentLink;
  engine.dataFiles = &g_residentDataFiles;
  // input and fatalScreenIo stay the platform's.
  SystemBindings& system = SystemBindings::Current();
  system.game = &g_gameHooks;
  system.services = &g_residentServices;
  // operatorHost stays the resident module's.
}
