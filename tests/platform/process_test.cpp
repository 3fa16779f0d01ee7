#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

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
  // waitpid fails with ECHILD: the wait must end rather than spin. A wait that spins is left
  // behind on its thread and the test fails at the deadline.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread([ended] {
    plat::WaitProcess(getpid());
    plat::WaitProcess(getppid());
    *ended = true;
  }).detach();
  for (int i = 0; i < 3000 && !*ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(*ended) << "the wait for a process that is no child did not end in 30 s";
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
