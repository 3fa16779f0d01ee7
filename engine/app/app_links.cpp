// Apart from the application, so that binding the default does not bring in its state.
#include "engine/app/app_links.h"

#include "engine/module/module.h"

std::unique_ptr<CMyModuleBase> NoResidentLink::CreateResidentModule(CMyApp*) { return nullptr; }
