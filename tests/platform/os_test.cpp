#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/pty.h"
#include "platform/os/random.h"
#include "platform/os/serial_port.h"
#include "platform/os/text.h"
#include "tests/support/scoped_globals.h"

namespace {

TEST(Random, MatchesTheRunTimeSequence) {
  plat::CrtRandom r(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(r.Next(), e);
  plat::Srand(1);
  EXPECT_EQ(plat::Rand(), 41);
}

TEST(Clock, ManualClockWrapsAndSleepAdvancesIt) {
  plat::testclock::Install(0xFFFFFFF0u);
  EXPECT_EQ(plat::TimeGetTime(), 0xFFFFFFF0u);
  plat::Sleep(0x20);
  EXPECT_EQ(plat::TimeGetTime(), 0x10u);
  plat::testclock::Advance(5);
  EXPECT_EQ(plat::TimeGetTime() - 0xFFFFFFF0u, 0x25u);
  plat::testclock::Uninstall();
  uint32_t a = plat::TimeGetTime();
  plat::Sleep(2);
  EXPECT_GE(plat::TimeGetTime() - a, 2u);
}

TEST(SerialPort, WriteToALineNobodyReadsGivesUpOnTheProgramsClock) {
  plat::PseudoTerminal pty;
  ASSERT_TRUE(pty.Open());
  plat::SerialPort port;
  ASSERT_TRUE(port.OpenDevice(pty.SlavePath()));
  const char junk[256] = {};
  int writes = 0;
  uint32_t now = 0;
  {
    ScopedTestClock clock(0);
    // Nobody reads the other side: the line fills, then a write waits its time and fails.
    while (port.Write(junk, sizeof junk, 100) && ++writes < 10000) {
    }
    now = plat::TimeGetTime();
  }
  ASSERT_LT(writes, 10000) << "the line never filled";
  EXPECT_GE(now, 100u);
  // Read again, the line takes frames again.
  char buf[4096];
  while (pty.Read(buf, sizeof buf, 50) > 0) {
  }
  EXPECT_TRUE(port.Write("%141", 4, 100));
}

TEST(SerialPort, AFailedOpenSaysWhichDeviceAndWhy) {
  const auto file = std::filesystem::temp_directory_path() / ("brg_not_a_tty_" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"/nonexistent/brg-tty", "cannot open /nonexistent/brg-tty: " + std::string(std::strerror(ENOENT))},
      {file.string(), "cannot open " + file.string() + ": " + std::strerror(ENOTTY)},
  };
  for (const auto& c : cases) {
    plat::SerialPort port;
    EXPECT_FALSE(port.OpenDevice(c.path));
    EXPECT_EQ(port.OpenError(), c.error);
  }
  std::filesystem::remove(file);
  plat::SerialPort port;
  EXPECT_FALSE(port.Open("LPT1"));
  EXPECT_EQ(port.OpenError(), "cannot open LPT1: not a serial port name");
  EXPECT_EQ(plat::SerialPortVariable("com3"), "BRGAME_COM3");
  EXPECT_EQ(plat::SerialPortVariable("LPT1"), "");
}

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("brg_paths_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "HxData" / "ErrRes");
    std::ofstream(root_ / "HxData" / "ErrRes" / "Error.bmp") << "x";
    plat::SetDriveRoot('d', root_.string());
  }
  void TearDown() override {
    plat::SetDriveRoot('d', "");
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(PathsTest, DriveMapBackslashesAndCase) {
  const std::string want = (root_ / "HxData" / "ErrRes" / "Error.bmp").string();
  for (const char* p : {"d:\\hxdata\\errres\\ERROR.BMP", "D:/HXDATA/ErrRes/error.bmp",
                        "d:\\HxData\\ErrRes\\Error.bmp"}) {
    auto host = plat::HostPath(p);
    ASSERT_TRUE(host) << p;
    EXPECT_EQ(*host, want) << p;
    EXPECT_TRUE(plat::IsRegularFile(p)) << p;
  }
  EXPECT_FALSE(plat::HostPath("q:\\anything"));
  EXPECT_FALSE(plat::FileExists("q:\\anything"));
  // A missing component keeps its name, so a file can be created there.
  EXPECT_EQ(*plat::HostPath("d:\\hxdata\\New.txt"), (root_ / "HxData" / "New.txt").string());
}

TEST_F(PathsTest, RelativePathsUseTheWorkingDirectory) {
  std::string old = plat::WorkingDirectory();
  ASSERT_TRUE(plat::SetWorkingDirectory(root_.string()));
  EXPECT_EQ(*plat::HostPath(".\\hxdata\\errres\\error.bmp"), "HxData/ErrRes/Error.bmp");
  EXPECT_EQ(*plat::HostPath("hxdata/errres/error.bmp"), "HxData/ErrRes/Error.bmp");
  auto bytes = plat::ReadFileBytes(".\\HXDATA\\ERRRES\\ERROR.BMP");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 1u);
  ASSERT_TRUE(plat::SetWorkingDirectory(old));
}

TEST_F(PathsTest, ReadOnlyFilesOpenForReading) {
  auto p = root_ / "HxData" / "ErrRes" / "Error.bmp";
  std::filesystem::permissions(p, std::filesystem::perms::owner_read);
  plat::File f;
  EXPECT_TRUE(f.Open(p.string(), plat::OpenMode::Read));
}

TEST(Text, ShiftJisToUtf8) {
  // "画面" in CP932, then an ASCII tail, then a lone lead byte at the end.
  EXPECT_EQ(plat::SjisToUtf8("\x89\xe6\x96\xca" "ok"), "画面ok");
  EXPECT_EQ(plat::SjisToUtf8("a\x89"), "a\xEF\xBF\xBD");
  EXPECT_EQ(plat::Utf8ToSjis("画面"), "\x89\xe6\x96\xca");
  EXPECT_EQ(plat::Utf16ToUtf8(u"あいう"), "あいう");
  EXPECT_EQ(plat::Utf8ToUtf16("あいう"), u"あいう");
}

}  // namespace
