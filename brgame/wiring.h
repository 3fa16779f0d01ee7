#pragma once
// The program's composition root: the module factory and the links the engine declares.
#include <cstdint>
#include <memory>

class CMyModuleBase;

// Binds every seam the lower layers declare (EngineBindings, SystemBindings): the module
// factory, the fatal-error screen, the links to the resident module and the game hooks.
void BindProgram();
void BindGameHooks();

// The module of each id of the table (constructed with g_App as owner), or null.
std::unique_ptr<CMyModuleBase> CreateProgramModule(int32_t id);
