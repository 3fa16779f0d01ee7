#pragma once
// The resident module's calls into the test-menu build and, through the game hooks
// (SystemBindings::game), into the game's curtain parts and effect pool.
#include <cstdint>

class PLX_SYSInfo;

// The test-menu build: the record's start defaults, then the menu tree over the record.
void BuildResidentTestMenu(PLX_SYSInfo& info);

// The curtain parts (with the hiragana sheet) and the effect pool with its texture.
void LoadResidentCurtainParts();
void ReleaseResidentCurtainParts();
void ResetEffectPool();
void LoadResidentEffectTexture();
void UpdateEffectPool(uint32_t dt);
void ReleaseResidentEffectTextures();
