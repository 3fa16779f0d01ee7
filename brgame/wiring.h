#pragma once
// The program's composition root: the module factory and the links the engine declares.
#include <cstdint>
#include <memory>

class CMyModuleBase;

class IGameHooks;

// Binds every seam the lower layers declare (EngineBindings, SystemBindings), the one place
// they are bound: the module factory, the fatal-error screen, the links to the resident module
// and the game hooks. The seams it leaves stay at their defaults, the platform's own.
void BindProgram();
// The game hooks BindProgram binds, for a test that binds them alone.
IGameHooks& ProgramGameHooksInstance();

// The module of each id of the table (constructed with g_App as owner), or null.
std::unique_ptr<CMyModuleBase> CreateProgramModule(int32_t id);
