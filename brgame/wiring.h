#pragma once
// The program's composition root: the module factory and the links the engine declares.
#include <cstdint>
#include <memory>

class CMyModuleBase;

// Binds the module factory, the links to the system layer and the game hook table.
void BindProgram();
void BindGameHooks();

// The module of each id of the table (constructed with g_App as owner), or null.
std::unique_ptr<CMyModuleBase> CreateProgramModule(int32_t id);
