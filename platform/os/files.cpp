#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace plat {
namespace {

std::mutex g_driveMutex;
bool g_drivesLoaded = false;
std::array<std::optional<std::string>, 26> g_drives;

void LoadDrivesLocked() {
  if (g_drivesLoaded) return;
  g_drivesLoaded = true;
  for (int i = 0; i < 26; ++i) {
    std::string name = "BRGAME_DRIVE_";
    name += static_cast<char>('A' + i);
    if (const char* v = std::getenv(name.c_str()); v && *v) g_drives[i] = std::string(v);
  }
}

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Finds `name` inside `dir`, exactly or else without regard to ASCII case.
std::string MatchComponent(const std::string& dir, const std::string& name) {
  std::string exact = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
  if (name == "." || name == ".." || Exists(exact)) return exact;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return exact;
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  if (found.empty()) return exact;
  return dir.empty() ? found : (dir.back() == '/' ? dir + found : dir + "/" + found);
}

}  // namespace

std::optional<std::string> DriveRoot(char letter) {
  int i = DriveIndex(letter);
  if (i < 0) return std::nullopt;
  std::lock_guard lock(g_driveMutex);
  LoadDrivesLocked();
  return g_drives[i];
}

void SetDriveRoot(char letter, const std::string& dir) {
  int i = DriveIndex(letter);
  if (i < 0) return;
  std::lock_guard lock(g_driveMutex);
  LoadDrivesLocked();
  if (dir.empty())
    g_drives[i].reset();
  else
    g_drives[i] = dir;
}

std::optional<std::string> HostPath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';

  std::string base;  // directory the remaining components are resolved in ("" = working dir)
  size_t pos = 0;
  if (p.size() >= 2 && p[1] == ':' && DriveIndex(p[0]) >= 0) {
    auto root = DriveRoot(p[0]);
    if (!root) return std::nullopt;
    base = *root;
    pos = 2;
  } else if (!p.empty() && p[0] == '/') {
    base = "/";
    pos = 1;
  }

  std::string out = base;
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string comp = p.substr(pos, next - pos);
    if (!comp.empty() && comp != ".") out = MatchComponent(out, comp);
    pos = next + 1;
  }
  if (out.empty()) out = ".";
  return out;
}

File::~File() { Close(); }
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool File::Open(std::string_view path, OpenMode mode) {
  Close();
  auto host = HostPath(path);
  if (!host) return false;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::CreateTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
  }
  fd_ = ::open(host->c_str(), flags, 0644);
  if (fd_ >= 0 && mode != OpenMode::CreateTruncate) {
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) Close();
  }
  return fd_ >= 0;
}

void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t File::Read(void* dst, size_t n) {
  if (fd_ < 0) return -1;
  ssize_t r;
  do r = ::read(fd_, dst, n);
  while (r < 0 && errno == EINTR);
  return r;
}

int64_t File::Write(const void* src, size_t n) {
  if (fd_ < 0) return -1;
  ssize_t r;
  do r = ::write(fd_, src, n);
  while (r < 0 && errno == EINTR);
  return r;
}

bool File::ReadAll(void* dst, size_t n) {
  auto* p = static_cast<uint8_t*>(dst);
  while (n > 0) {
    int64_t r = Read(p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool File::WriteAll(const void* src, size_t n) {
  auto* p = static_cast<const uint8_t*>(src);
  while (n > 0) {
    int64_t r = Write(p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool File::Seek(int64_t offset) { return fd_ >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset; }

int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool File::Flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

std::optional<std::vector<uint8_t>> ReadFileBytes(std::string_view path) {
  File f;
  if (!f.Open(path, OpenMode::Read)) return std::nullopt;
  int64_t size = f.Size();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!bytes.empty() && !f.ReadAll(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

namespace {
bool StatPath(std::string_view path, struct stat& st, bool follow) {
  auto host = HostPath(path);
  if (!host) return false;
  return (follow ? stat(host->c_str(), &st) : lstat(host->c_str(), &st)) == 0;
}
}  // namespace

bool FileExists(std::string_view path) {
  struct stat st;
  return StatPath(path, st, false);
}

bool IsRegularFile(std::string_view path) {
  struct stat st;
  return StatPath(path, st, false) && S_ISREG(st.st_mode);
}

bool IsDirectory(std::string_view path) {
  struct stat st;
  return StatPath(path, st, true) && S_ISDIR(st.st_mode);
}

int64_t FileSize(std::string_view path) {
  struct stat st;
  return StatPath(path, st, true) ? st.st_size : -1;
}

bool DeleteFile(std::string_view path) {
  auto host = HostPath(path);
  return host && ::unlink(host->c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  auto a = HostPath(from);
  auto b = HostPath(to);
  return a && b && ::rename(a->c_str(), b->c_str()) == 0;
}

bool SyncDirectoryOf(std::string_view path) {
  auto host = HostPath(path);
  if (!host) return false;
  std::string dir = *host;
  size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string WorkingDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool SetWorkingDirectory(std::string_view path) {
  auto host = HostPath(path);
  return host && ::chdir(host->c_str()) == 0;
}

}  // namespace plat
