#include "platform/os/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/clock.h"

namespace plat {

bool WriteAllToFd(int fd, const void* src, size_t n, uint32_t timeoutMs) {
  if (fd < 0) return false;
  const uint32_t start = TimeGetTime();
  auto* p = static_cast<const uint8_t*>(src);
  while (n > 0) {
    ssize_t r = ::write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (TimeGetTime() - start >= timeoutMs) return false;
      // Waits in steps of the program's clock, so that a manual clock runs the deadline too.
      pollfd room{fd, POLLOUT, 0};
      if (::poll(&room, 1, 0) == 0) Sleep(1);
      continue;
    }
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace plat
