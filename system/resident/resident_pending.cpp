#include "system/resident/resident_pending.h"

#include "system/operator/test_menu.h"
#include "system/record/sys_info.h"
#include "system/resident/game_hooks.h"
#include "system/services/system_bindings.h"

namespace {
IGameHooks* Game() { return SystemBindings::Current().game; }
}  // namespace

// The TEST MENU's tree with the record's start defaults, built before the files are loaded.
void BuildResidentTestMenu(PLX_SYSInfo& info) { BuildTestMenu(info); }

void LoadResidentCurtainParts() {
  if (IGameHooks* game = Game()) game->LoadCurtainParts();
}
void ReleaseResidentCurtainParts() {
  if (IGameHooks* game = Game()) game->ReleaseCurtainParts();
}
void ResetEffectPool() {
  if (IGameHooks* game = Game()) game->ResetEffectPool();
}
void LoadResidentEffectTexture() {
  if (IGameHooks* game = Game()) game->LoadEffectTexture();
}
void UpdateEffectPool(uint32_t dt) {
  if (IGameHooks* game = Game()) game->UpdateEffectPool(dt);
}
void ReleaseResidentEffectTextures() {
  if (IGameHooks* game = Game()) game->ReleaseEffectTextures();
}
