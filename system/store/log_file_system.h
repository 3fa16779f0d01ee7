#pragma once
// The file operations of the bookkeeping store, behind one interface so that tests can fail or
// cut them at any byte.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class LogFile {
 public:
  virtual ~LogFile() = default;
  virtual int64_t Size() = 0;                            // -1 on error
  virtual bool Seek(int64_t offset) = 0;
  virtual int64_t Read(void* dst, size_t n) = 0;         // may be short; -1 on error
  virtual int64_t Write(const void* src, size_t n) = 0;  // may be short; -1 on error
  virtual bool Flush() = 0;                              // to the disk
};

class LogFileSystem {
 public:
  virtual ~LogFileSystem() = default;
  virtual std::unique_ptr<LogFile> OpenRead(const std::string& path) = 0;  // existing file
  virtual std::unique_ptr<LogFile> Create(const std::string& path) = 0;    // new or truncated
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  virtual bool Replace(const std::string& from, const std::string& to) = 0;  // rename over
  virtual bool Remove(const std::string& path) = 0;
};

// The host file system through the platform's paths.
LogFileSystem& HostLogFileSystem();

// Whole transfers over short ones; false when a call fails or moves nothing.
bool ReadFully(LogFile& file, void* dst, size_t n);
bool WriteFully(LogFile& file, const void* src, size_t n);
