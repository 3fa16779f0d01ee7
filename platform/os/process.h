#pragma once
// Starting another program and waiting for its end (the cabinet's CreateProcess and
// WaitForSingleObject), and the system's text for an error number.
#include <string>

namespace plat {

struct StartedProcess {
  int id = -1;     // the child's process id; -1 when it could not be started
  int error = 0;   // the error number when it could not
};

// Starts `program` (a host path) with no arguments, this process's environment and `folder` (a
// host path) as its working directory. No shell is involved: names pass as they are.
StartedProcess StartProcess(const std::string& program, const std::string& folder);

// Waits without a time-out until the child ends. A child that cannot be waited for (any error
// but an interrupted wait) counts as ended.
void WaitProcess(int id);

// The system's message text for an error number.
std::string ErrorText(int error);

}  // namespace plat
