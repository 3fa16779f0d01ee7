#include "system/resident/resident_pending.h"

#include "system/operator/test_menu.h"
#include "system/record/sys_info.h"
#include "system/resident/game_hooks.h"
#include "system/services/system_bindings.h"

namespace {
IGameHooks& Game() { return *SystemBindings::Current().game; }
}  // namespace

// The TEST MENU's tree with the record's start defaults, built before the files are loaded.
void BuildResidentTestMenu(PLX_SYSInfo& info) { BuildTestMenu(info); }

void LoadResidentCurtainParts() { Game().LoadCurtainParts(); }
void ReleaseResidentCurtainParts() { Game().ReleaseCurtainParts(); }
void ResetEffectPool() { Game().ResetEffectPool(); }
void LoadResidentEffectTexture() { Game().LoadEffectTexture(); }
void UpdateEffectPool(uint32_t dt) { Game().UpdateEffectPool(dt); }
void ReleaseResidentEffectTextures() { Game().ReleaseEffectTextures(); }
