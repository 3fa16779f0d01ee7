// Preloaded into brgame by the loop and start-up benchmarks: counts the frames it presents and
// keeps the wall-clock time of each of the first ones, without a change to the program.
// BRG_PRESENT_LOG names the file: line 1 the count so far, then one line of nanoseconds
// (CLOCK_REALTIME) per early present.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kTimedPresents = 64 };

static int g_fd = -1;
static unsigned long g_count = 0;
static long long g_times[kTimedPresents];

static long long NowNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Rewrites the whole file: the count (fixed width, so a reader never sees a torn number) and
// the times kept so far.
static void WriteLog(void) {
  char buf[64 + kTimedPresents * 24];
  int n = snprintf(buf, sizeof buf, "%020lu\n", g_count);
  const unsigned long timed = g_count < kTimedPresents ? g_count : kTimedPresents;
  for (unsigned long i = 0; i < timed; ++i) n += snprintf(buf + n, sizeof buf - (size_t)n, "%lld\n", g_times[i]);
  if (pwrite(g_fd, buf, (size_t)n, 0) < 0) return;
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*) = 0;
  if (!real) {
    void* next = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    memcpy(&real, &next, sizeof real);  // an object pointer to a function pointer, as dlsym needs
    const char* path = getenv("BRG_PRESENT_LOG");
    if (path) g_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  real(window);
  if (g_count < kTimedPresents) g_times[g_count] = NowNs();
  ++g_count;
  if (g_fd < 0) return;
  if (g_count <= kTimedPresents) {
    WriteLog();
  } else {
    char line[24];
    const int n = snprintf(line, sizeof line, "%020lu\n", g_count);
    if (pwrite(g_fd, line, (size_t)n, 0) < 0) return;
  }
}
