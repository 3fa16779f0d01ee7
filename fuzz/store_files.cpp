// Two bookkeeping files, loaded and voted as at start-up, then saved. What the store loads is
// checked against its rules written out here: the main file when its three copies vote, else
// the backup when its copies vote, else the record stays as it was and both files are kept
// aside; the save then writes three equal copies of the record into each file. The files live
// in memory so that no run touches the disk.
//
// Input: a u32 word (little endian), then, when its top bit is clear, the main file of that
// many bytes (at most what there is) and the backup of the rest. With the top bit set the files
// are built: both start as three copies of one good record, made of the bytes after the edits
// (zero beyond them); a count byte and that many edits of four bytes {where: bit 0 the backup,
// bits 1-2 the copy; u16 offset in the copy; u8 xor} damage them; bit 30 of the word leaves the
// main out, bit 29 the backup, and bit 28 cuts the main to the word's low 16 bits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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

constexpr uint32_t kBuiltFiles = 0x80000000u;
constexpr uint32_t kNoMain = 0x40000000u;
constexpr uint32_t kNoBackup = 0x20000000u;
constexpr uint32_t kCutMain = 0x10000000u;

const std::string kMainPath = FormatLogPath(kLogStoreName, kMainSuffix);
const std::string kBackupPath = FormatLogPath(kLogStoreName, kBackupSuffix);

void BuildFiles(uint32_t word, const uint8_t* data, size_t size, size_t recordSize, MemFileSystem& fs) {
  const size_t s = LogCopySize(static_cast<uint32_t>(recordSize));
  size_t edits = 0;
  if (size > 0) {
    edits = std::min<size_t>(data[0], (size - 1) / 4);
    ++data;
    --size;
  }
  Bytes files[2];
  files[0].assign(3 * s, 0);
  const size_t recordBytes = std::min(size - 4 * edits, recordSize);
  for (size_t c = 0; c < 3; ++c) std::memcpy(files[0].data() + c * s, data + 4 * edits, recordBytes);
  files[1] = files[0];
  for (size_t e = 0; e < edits; ++e, data += 4) {
    Bytes& file = files[data[0] & 1];
    const size_t copy = ((data[0] >> 1) & 3) % 3;
    const size_t offset = (data[1] | data[2] << 8) % s;
    file[copy * s + offset] ^= data[3];
  }
  if (word & kCutMain) files[0].resize(std::min<size_t>(files[0].size(), word & 0xFFFF));
  if (!(word & kNoMain)) fs.files[kMainPath] = files[0];
  if (!(word & kNoBackup)) fs.files[kBackupPath] = files[1];
}

// The record a file's first three copies vote for, byte by byte: two that agree win.
std::optional<Bytes> VotedRecord(const MemFileSystem& fs, const std::string& path, size_t recordSize) {
  const auto it = fs.files.find(path);
  const size_t s = LogCopySize(static_cast<uint32_t>(recordSize));
  if (it == fs.files.end() || it->second.size() < 3 * s) return std::nullopt;
  const Bytes& f = it->second;
  Bytes record(recordSize);
  // The padding after the record is voted too: a disagreement there rejects the file.
  for (size_t i = 0; i < s; ++i) {
    const uint8_t a = f[i], b = f[s + i], c = f[2 * s + i];
    const int agree = (a == b) + (a == c) + (b == c);
    if (agree == 0) return std::nullopt;
    if (i < recordSize) record[i] = (a == b || a == c) ? a : b;
  }
  return record;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The store's retries pause between tries: on the manual clock they cost nothing.
  static const bool clock = (plat::testclock::Install(1000), true);
  (void)clock;
  if (size < 4) return 0;
  uint32_t word;
  std::memcpy(&word, data, 4);
  data += 4;
  size -= 4;

  auto info = std::make_unique<PLX_SYSInfo>();
  const size_t recordSize = sizeof info->record;
  MemFileSystem fs;
  if (word & kBuiltFiles) {
    BuildFiles(word, data, size, recordSize, fs);
  } else {
    const size_t mainSize = std::min<size_t>(word, size);
    fs.files[kMainPath] = Bytes(data, data + mainSize);
    if (size > mainSize) fs.files[kBackupPath] = Bytes(data + mainSize, data + size);
  }
  const MemFileSystem before = fs;
  std::optional<Bytes> expected = VotedRecord(fs, kMainPath, recordSize);
  if (!expected) expected = VotedRecord(fs, kBackupPath, recordSize);
  const bool neither = !expected;
  if (neither) {
    const auto* record = reinterpret_cast<const uint8_t*>(&info->record);
    expected = Bytes(record, record + recordSize);
  }

  LoggingGame store;
  store.SetFileSystem(&fs);
  store.Bind(&info->record, static_cast<uint32_t>(recordSize));
  Check(store.Init() >= 0);
  Check(store.Load() >= 0);
  Check(std::memcmp(&info->record, expected->data(), recordSize) == 0);
  // Files that could not be used are kept aside, byte for byte, before a save replaces them.
  if (neither) {
    for (const auto& [path, bytes] : before.files) {
      const auto kept = fs.files.find(path + kRejectedSuffix);
      Check(kept != fs.files.end() && kept->second == bytes);
    }
  }
  // What reads the loaded record picks its entries by stored values.
  (void)GetPlayLogCount(info.get());

  Check(store.Save() >= 0);
  const size_t s = LogCopySize(static_cast<uint32_t>(recordSize));
  Bytes whole(3 * s, 0);
  for (size_t c = 0; c < 3; ++c) std::memcpy(whole.data() + c * s, &info->record, recordSize);
  Check(fs.files[kMainPath] == whole);
  Check(fs.files[kBackupPath] == whole);
  return 0;
}
