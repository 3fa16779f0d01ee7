#include "platform/os/serial_port.h"

#include "platform/os/fd_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {
namespace {

std::mutex g_portMutex;
std::map<int, std::string> g_portOverrides;

// The port number of "COMn" (case-insensitive), or 0.
int PortNumber(std::string_view name) {
  if (name.size() < 4) return 0;
  for (int i = 0; i < 3; ++i)
    if ((name[i] | 0x20) != "com"[i]) return 0;
  int n = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9' || n > 255) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string VariableFor(int n) { return "BRGAME_COM" + std::to_string(n); }

bool SetRaw9600(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  t.c_iflag = 0;
  t.c_oflag = 0;
  t.c_lflag = 0;
  t.c_cflag = CS8 | CREAD | CLOCAL;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (cfsetispeed(&t, B9600) != 0 || cfsetospeed(&t, B9600) != 0) return false;
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

std::optional<std::string> SerialPortPath(std::string_view name) {
  const int n = PortNumber(name);
  if (n <= 0) return std::nullopt;
  {
    std::lock_guard lock(g_portMutex);
    if (auto it = g_portOverrides.find(n); it != g_portOverrides.end()) return it->second;
  }
  static const auto fromEnvironment = [] {
    std::map<int, std::string> m;
    for (int i = 1; i <= 256; ++i)
      if (const char* v = std::getenv(VariableFor(i).c_str()); v && *v) m[i] = v;
    return m;
  }();
  if (auto it = fromEnvironment.find(n); it != fromEnvironment.end()) return it->second;
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::string SerialPortVariable(std::string_view name) {
  const int n = PortNumber(name);
  return n > 0 ? VariableFor(n) : std::string();
}

void SetSerialPortPath(std::string_view name, const std::string& path) {
  const int n = PortNumber(name);
  if (n <= 0) return;
  std::lock_guard lock(g_portMutex);
  if (path.empty())
    g_portOverrides.erase(n);
  else
    g_portOverrides[n] = path;
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(std::string_view name) {
  auto path = SerialPortPath(name);
  if (!path) {
    Close();
    openError_ = "cannot open " + std::string(name) + ": not a serial port name";
    return false;
  }
  return OpenDevice(*path);
}

bool SerialPort::OpenDevice(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Not shared: a second opener is refused while we hold the port.
  if (fd < 0 || !isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || !SetRaw9600(fd)) {
    openError_ = "cannot open " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Stays non-blocking: writes wait for the line only as long as Write allows.
  tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  openError_.clear();
  return true;
}

void SerialPort::Close() {
  if (fd_ >= 0) {
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
  }
  fd_ = -1;
}

int64_t SerialPort::Read(void* dst, size_t n) {
  if (fd_ < 0) return -1;
  ssize_t r;
  do r = ::read(fd_, dst, n);
  while (r < 0 && errno == EINTR);
  if (r < 0 && errno == EAGAIN) return 0;
  return r;
}

bool SerialPort::Write(const void* src, size_t n, uint32_t timeoutMs) { return WriteAllToFd(fd_, src, n, timeoutMs); }

}  // namespace plat
