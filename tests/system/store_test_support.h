#pragma once
// A scratch working directory for the bookkeeping files, and a file system that can fail or
// cut the power at any byte written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "system/store/log_file_system.h"
#include "tests/support/scoped_globals.h"

namespace storetest {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a test inside its own empty working directory on the manual clock.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("brg_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  ScopedTestClock clock_{1000};
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

class CutFile : public LogFile {
 public:
  CutFile(std::unique_ptr<LogFile> inner, class CutFileSystem& fs) : inner_(std::move(inner)), fs_(fs) {}
  int64_t Size() override { return inner_->Size(); }
  bool Seek(int64_t offset) override { return inner_->Seek(offset); }
  int64_t Read(void* dst, size_t n) override;
  int64_t Write(const void* src, size_t n) override;
  bool Flush() override;

 private:
  std::unique_ptr<LogFile> inner_;
  CutFileSystem& fs_;
};

// Passes every call to the host until `budget` bytes have been written; from then on nothing
// reaches the disk any more, as after a power cut. Create can be refused by file name, and
// reads can be made short.
class CutFileSystem : public LogFileSystem {
 public:
  int64_t budget = -1;           // bytes that may still be written; -1 unlimited
  bool cut = false;              // set once the budget ran out
  std::string refuseCreate;      // a path containing this cannot be created
  size_t maxTransfer = 0;        // > 0: every read and write moves at most this many bytes
  int creates = 0, replaces = 0;

  std::unique_ptr<LogFile> OpenRead(const std::string& path) override {
    auto f = HostLogFileSystem().OpenRead(path);
    return f ? std::make_unique<CutFile>(std::move(f), *this) : nullptr;
  }
  std::unique_ptr<LogFile> Create(const std::string& path) override {
    if (cut || (!refuseCreate.empty() && path.find(refuseCreate) != std::string::npos)) return nullptr;
    ++creates;
    auto f = HostLogFileSystem().Create(path);
    return f ? std::make_unique<CutFile>(std::move(f), *this) : nullptr;
  }
  bool Exists(const std::string& path) override { return HostLogFileSystem().Exists(path); }
  bool IsFolder(const std::string& path) override { return HostLogFileSystem().IsFolder(path); }
  bool Replace(const std::string& from, const std::string& to) override {
    if (cut) return false;
    ++replaces;
    return HostLogFileSystem().Replace(from, to);
  }
  bool Remove(const std::string& path) override { return !cut && HostLogFileSystem().Remove(path); }
};

inline int64_t CutFile::Read(void* dst, size_t n) {
  if (fs_.maxTransfer) n = std::min(n, fs_.maxTransfer);
  return inner_->Read(dst, n);
}

inline int64_t CutFile::Write(const void* src, size_t n) {
  if (fs_.cut) return -1;
  if (fs_.maxTransfer) n = std::min(n, fs_.maxTransfer);
  if (fs_.budget >= 0 && static_cast<int64_t>(n) > fs_.budget) {
    n = static_cast<size_t>(fs_.budget);
    fs_.cut = true;
    if (n == 0) return -1;
  }
  int64_t r = inner_->Write(src, n);
  if (fs_.budget >= 0 && r > 0) fs_.budget -= r;
  return r;
}

inline bool CutFile::Flush() { return !fs_.cut && inner_->Flush(); }

}  // namespace storetest
