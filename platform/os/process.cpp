#include "platform/os/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace plat {

StartedProcess StartProcess(const std::string& program, const std::string& folder) {
  // The child changes directory before it starts the program: a relative name would be looked
  // up in the new folder.
  std::error_code ec;
  const std::string path = std::filesystem::absolute(program, ec).string();
  if (ec) return StartedProcess{-1, ec.value()};

  posix_spawn_file_actions_t actions;
  if (int e = posix_spawn_file_actions_init(&actions); e != 0) return StartedProcess{-1, e};
  StartedProcess started;
  int e = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (e == 0) {
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    e = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    if (e == 0) started.id = pid;
  }
  started.error = e;
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

void WaitProcess(int id) {
  for (;;) {
    int status = 0;
    if (waitpid(id, &status, 0) == id || errno != EINTR) return;
  }
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace plat
