#include "TOOLS/logo/game_starter.h"

#include <cerrno>

#include "platform/os/files.h"
#include "platform/os/process.h"

int ProcessGameStarter::Start(const std::string& folder, const std::string& program) {
  // The program's path is the folder's path with one more component, so a folder name with
  // spaces or of any length reaches the system whole.
  const auto dir = plat::HostPath(folder);
  const auto file = plat::HostPath(folder + "\\" + program);
  if (!dir || !file) return ENOENT;  // a drive that does not exist
  const plat::StartedProcess started = plat::StartProcess(*file, *dir);
  if (started.id < 0) return started.error;
  child_ = started.id;
  return 0;
}

void ProcessGameStarter::WaitForEnd() {
  if (child_ < 0) return;
  plat::WaitProcess(child_);
  child_ = -1;
}
