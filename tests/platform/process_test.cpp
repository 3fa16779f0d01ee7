#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/process.h"

namespace {

TEST(Process, WaitEndsWithTheChild) {
  const plat::StartedProcess p = plat::StartProcess("/bin/true", "/");
  ASSERT_GE(p.id, 0) << plat::ErrorText(p.error);
  plat::WaitProcess(p.id);
  // It has been reaped: there is nothing left to wait for.
  EXPECT_EQ(waitpid(p.id, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Process, AProcessThatIsNoChildCountsAsEnded) {
  // waitpid fails with ECHILD: the wait must end rather than spin.
  plat::WaitProcess(getpid());
  plat::WaitProcess(getppid());
}

TEST(Process, ReportsWhyItCouldNotStart) {
  const plat::StartedProcess missing = plat::StartProcess("/nonexistent/brgame", "/");
  EXPECT_EQ(missing.id, -1);
  EXPECT_EQ(missing.error, ENOENT);
  const plat::StartedProcess badFolder = plat::StartProcess("/bin/true", "/nonexistent/folder");
  EXPECT_EQ(badFolder.id, -1);
  EXPECT_EQ(badFolder.error, ENOENT);
  EXPECT_EQ(plat::ErrorText(ENOENT), "No such file or directory");
}

}  // namespace
