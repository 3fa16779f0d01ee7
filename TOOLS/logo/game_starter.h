#pragma once
// How the launcher starts the game program and waits for it. The real starter runs processes;
// tests put a recording one in its place.
#include <string>

class GameStarter {
 public:
  virtual ~GameStarter() = default;
  // Starts `program` from `folder` (the system's names, such as "d:\BRGAME" and "brgame") with
  // no arguments, the launcher's environment and the folder as its working directory.
  // 0 when it runs, else the error number of the failure.
  virtual int Start(const std::string& folder, const std::string& program) = 0;
  // Waits, without a time-out, until the program started last has ended.
  virtual void WaitForEnd() = 0;
};

// Processes of the host, found through the drive map.
class ProcessGameStarter : public GameStarter {
 public:
  int Start(const std::string& folder, const std::string& program) override;
  void WaitForEnd() override;

 private:
  int child_ = -1;
};
