#include "system/store/log_file_system.h"

#include "platform/os/files.h"

namespace {

class HostLogFile : public LogFile {
 public:
  explicit HostLogFile(plat::File file) : file_(std::move(file)) {}
  int64_t Size() override { return file_.Size(); }
  bool Seek(int64_t offset) override { return file_.Seek(offset); }
  int64_t Read(void* dst, size_t n) override { return file_.Read(dst, n); }
  int64_t Write(const void* src, size_t n) override { return file_.Write(src, n); }
  bool Flush() override { return file_.Flush(); }

 private:
  plat::File file_;
};

class HostFileSystem : public LogFileSystem {
 public:
  std::unique_ptr<LogFile> OpenRead(const std::string& path) override {
    return Open(path, plat::OpenMode::Read);
  }
  std::unique_ptr<LogFile> Create(const std::string& path) override {
    return Open(path, plat::OpenMode::CreateTruncate);
  }
  bool Exists(const std::string& path) override { return plat::FileExists(path); }
  bool IsFolder(const std::string& path) override { return plat::IsDirectory(path); }
  bool Replace(const std::string& from, const std::string& to) override {
    return plat::RenameFile(from, to) && plat::SyncDirectoryOf(to);
  }
  bool Remove(const std::string& path) override { return plat::DeleteFile(path); }

 private:
  static std::unique_ptr<LogFile> Open(const std::string& path, plat::OpenMode mode) {
    plat::File file;
    if (!file.Open(path, mode)) return nullptr;
    return std::make_unique<HostLogFile>(std::move(file));
  }
};

}  // namespace

LogFileSystem& HostLogFileSystem() {
  static HostFileSystem fs;
  return fs;
}

bool ReadFully(LogFile& file, void* dst, size_t n) {
  auto* p = static_cast<uint8_t*>(dst);
  while (n > 0) {
    int64_t r = file.Read(p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool WriteFully(LogFile& file, const void* src, size_t n) {
  auto* p = static_cast<const uint8_t*>(src);
  while (n > 0) {
    int64_t r = file.Write(p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}
