// The real starter: processes of the host, found through the drive map.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TOOLS/logo/game_starter.h"
#include "platform/os/files.h"

namespace {

namespace fs = std::filesystem;

class ProcessGameStarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A drive path with spaces and of a length no fixed command buffer would hold.
    root = fs::temp_directory_path() / ("logo starter " + std::to_string(getpid())) / std::string(100, 'x') /
           std::string(100, 'y') / std::string(100, 'z') / "drive f with spaces";
    fs::create_directories(root);
    plat::SetDriveRoot('f', root.string());
    plat::SetDriveRoot('q', "");
  }
  void TearDown() override {
    plat::SetDriveRoot('f', "");
    fs::remove_all(fs::temp_directory_path() / ("logo starter " + std::to_string(getpid())));
  }

  // A program at root/folder/name that reports how it was started, then ends with status 3.
  void Install(const std::string& folder, const std::string& name, bool executable = true) {
    fs::create_directories(root / folder);
    const fs::path program = root / folder / name;
    std::ofstream(program) << "#!/bin/sh\n"
                              "{ pwd; echo \"$#\"; echo \"$LOGO_STARTER_MARK\"; } > started.txt\n"
                              "exit 3\n";
    fs::permissions(program, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }

  fs::path root;
};

TEST_F(ProcessGameStarterTest, StartsTheProgramInItsFolderWithNoArgumentsAndThisEnvironment) {
  // The folder and the file are found whatever their case on disk.
  Install("BrGame", "BRGAME");
  setenv("LOGO_STARTER_MARK", "inherited", 1);
  ProcessGameStarter starter;
  ASSERT_EQ(starter.Start("f:\\BRGAME", "brgame"), 0);
  starter.WaitForEnd();
  unsetenv("LOGO_STARTER_MARK");

  std::ifstream report(root / "BrGame" / "started.txt");
  ASSERT_TRUE(report) << "the program did not run";
  std::string dir, args, mark;
  std::getline(report, dir);
  std::getline(report, args);
  std::getline(report, mark);
  EXPECT_EQ(fs::canonical(dir), fs::canonical(root / "BrGame"));
  EXPECT_EQ(args, "0");
  EXPECT_EQ(mark, "inherited");
}

TEST_F(ProcessGameStarterTest, GivesTheReasonWhenTheProgramCannotStart) {
  Install("notexec/BRGAME", "brgame", false);
  fs::create_directories(root / "empty" / "BRGAME");
  plat::SetDriveRoot('q', (root / "notexec").string());
  struct Case {
    const char* folder;
    int error;
  };
  const Case cases[] = {
      {"g:\\BRGAME", ENOENT},             // no such drive
      {"f:\\empty\\BRGAME", ENOENT},      // the folder has no program
      {"f:\\nowhere\\BRGAME", ENOENT},    // no such folder
      {"q:\\BRGAME", EACCES},             // the file cannot be run
  };
  for (const Case& c : cases) {
    ProcessGameStarter starter;
    EXPECT_EQ(starter.Start(c.folder, "brgame"), c.error) << c.folder;
    starter.WaitForEnd();  // nothing started: returns at once
  }
}

}  // namespace
