#include "system/resident/resident_pending.h"

#include "system/operator/test_menu.h"
#include "system/record/sys_info.h"
#include "system/resident/game_hooks.h"

GameHooks g_GameHooks;

// The TEST MENU's tree with the record's start defaults, built before the files are loaded.
void BuildResidentTestMenu(PLX_SYSInfo& info) { BuildTestMenu(info); }

void LoadResidentCurtainParts() {
  if (g_GameHooks.loadCurtainParts) g_GameHooks.loadCurtainParts();
}
void ReleaseResidentCurtainParts() {
  if (g_GameHooks.releaseCurtainParts) g_GameHooks.releaseCurtainParts();
}
void ResetEffectPool() {
  if (g_GameHooks.resetEffectPool) g_GameHooks.resetEffectPool();
}
void LoadResidentEffectTexture() {
  if (g_GameHooks.loadEffectTexture) g_GameHooks.loadEffectTexture();
}
void UpdateEffectPool(uint32_t dt) {
  if (g_GameHooks.updateEffectPool) g_GameHooks.updateEffectPool(dt);
}
void ReleaseResidentEffectTextures() {
  if (g_GameHooks.releaseEffectTextures) g_GameHooks.releaseEffectTextures();
}
