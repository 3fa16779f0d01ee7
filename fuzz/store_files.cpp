// Two bookkeeping files of arbitrary bytes, loaded and voted as at start-up, then saved: the
// load must succeed or fail cleanly and the save must write whole files. Input: a u32 (little
// endian) giving the main file's length, the main file, then the backup. The files live in
// memory so that no run touches the disk.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "system/record/kuru_all_log.h"
#include "system/record/sys_info.h"
#include "system/store/logging.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MemFile : public LogFile {
 public:
  explicit MemFile(Bytes& bytes) : bytes_(bytes) {}
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  bool Seek(int64_t offset) override {
    pos_ = static_cast<size_t>(offset);
    return true;
  }
  int64_t Read(void* dst, size_t n) override {
    if (pos_ >= bytes_.size()) return 0;
    n = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void* src, size_t n) override {
    if (bytes_.size() < pos_ + n) bytes_.resize(pos_ + n);
    std::memcpy(bytes_.data() + pos_, src, n);
    pos_ += n;
    return static_cast<int64_t>(n);
  }
  bool Flush() override { return true; }

 private:
  Bytes& bytes_;
  size_t pos_ = 0;
};

class MemFileSystem : public LogFileSystem {
 public:
  std::map<std::string, Bytes> files;
  std::unique_ptr<LogFile> OpenRead(const std::string& path) override {
    auto it = files.find(path);
    return it == files.end() ? nullptr : std::make_unique<MemFile>(it->second);
  }
  std::unique_ptr<LogFile> Create(const std::string& path) override {
    Bytes& b = files[path];
    b.clear();
    return std::make_unique<MemFile>(b);
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  bool IsFolder(const std::string&) override { return false; }
  bool Replace(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    Bytes moved = std::move(it->second);
    files.erase(it);
    files[to] = std::move(moved);
    return true;
  }
  bool Remove(const std::string& path) override { return files.erase(path) != 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The store's retries pause between tries: on the manual clock they cost nothing.
  static const bool clock = (plat::testclock::Install(1000), true);
  (void)clock;
  if (size < 4) return 0;
  uint32_t mainSize;
  std::memcpy(&mainSize, data, 4);
  data += 4;
  size -= 4;
  mainSize = static_cast<uint32_t>(std::min<size_t>(mainSize, size));

  MemFileSystem fs;
  fs.files[FormatLogPath(kLogStoreName, kMainSuffix)] = Bytes(data, data + mainSize);
  if (size > mainSize) fs.files[FormatLogPath(kLogStoreName, kBackupSuffix)] = Bytes(data + mainSize, data + size);

  auto info = std::make_unique<PLX_SYSInfo>();
  LoggingGame store;
  store.SetFileSystem(&fs);
  store.Bind(&info->record, sizeof info->record);
  if (store.Init() < 0) std::abort();
  if (store.Load() < 0) return 0;
  // What reads the loaded record picks its entries by stored values.
  (void)GetPlayLogCount(info.get());
  if (store.Save() < 0) std::abort();
  const uint32_t whole = 3 * LogCopySize(sizeof info->record);
  if (fs.files[FormatLogPath(kLogStoreName, kMainSuffix)].size() != whole) std::abort();
  return 0;
}
