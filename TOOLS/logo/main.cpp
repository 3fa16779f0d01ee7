// The launcher's entry: it reads no command line; its picture lies beside the program file.
#include "TOOLS/logo/win_main.h"
#include "platform/os/module_file.h"

int main() { return WinMain(plat::ModuleFileName().value_or(""), "", "", kShowNormal); }
