#pragma once
// A game folder with its Media folders and one drive, made once per fuzzing process on the
// manual clock (the imports' settling pauses then cost nothing); the working directory is the
// game folder.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/files.h"

namespace fuzzfs {

inline std::filesystem::path MakeScratchFolder(const std::string& name, char drive) {
  plat::testclock::Install(1000);
  auto dir = std::filesystem::temp_directory_path() / ("brg_fuzz_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "game" / "Media" / "CAMPAIGN");
  const auto root = dir / (std::string("drive_") + drive);
  std::filesystem::create_directories(root);
  plat::SetWorkingDirectory((dir / "game").string());
  plat::SetDriveRoot(drive, root.string());
  return dir;
}

}  // namespace fuzzfs
