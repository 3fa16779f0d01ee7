// The test programs' main. After the last test it ends SDL, and with it the libraries SDL
// started: the GL driver's display goes, and with it the software renderer's worker threads and
// its shader cache's thread. What the tests kept for the whole program (the screen driver's
// window and device) stays until the static destructors, as before; SDL and the GL driver turn
// their calls into nothing once they are ended.
//
// In the sanitizer build the leak check runs here, once the main thread is the only one left,
// and not at exit: LeakSanitizer stops every thread of the process to read its stack and
// thread-local blocks, and at exit the renderer's threads were alive and others were still
// ending as the check began. Here the check cannot race a thread.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRG_LEAK_CHECK_IN_MAIN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define BRG_LEAK_CHECK_IN_MAIN 1
#endif

#ifdef BRG_LEAK_CHECK_IN_MAIN
#include <sanitizer/lsan_interface.h>

namespace {

// Generous: a joined thread is gone within microseconds, even on a loaded machine.
constexpr auto kOtherThreadsDeadline = std::chrono::seconds(60);

// The process's threads other than the main one, each as "id (name)".
std::vector<std::string> OtherThreads() {
  std::vector<std::string> threads;
  const std::string self = std::to_string(getpid());
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string id = task.path().filename().string();
    if (id == self) continue;
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    threads.push_back(id + " (" + name + ")");
  }
  return threads;
}

// Waits for the main thread to be alone; false, after saying which threads are left, when it
// is not by the deadline.
bool OtherThreadsEnded() {
  const auto deadline = std::chrono::steady_clock::now() + kOtherThreadsDeadline;
  for (;;) {
    const std::vector<std::string> threads = OtherThreads();
    if (threads.empty()) return true;
    if (std::chrono::steady_clock::now() > deadline) {
      std::string list;
      for (const std::string& t : threads) list += " " + t;
      std::fprintf(stderr, "FAIL: threads still running %lld s after the tests ended, at the leak check:%s\n",
                   static_cast<long long>(kOtherThreadsDeadline.count()), list.c_str());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  SDL_Quit();
#ifdef BRG_LEAK_CHECK_IN_MAIN
  if (!OtherThreadsEnded()) result = 1;
  // Ends the process when it finds a leak; the check at exit is off after it.
  __lsan_do_leak_check();
#endif
  return result;
}
