#pragma once
// The bookkeeping store: a record kept in a main and a backup file, three copies in each. A
// load repairs small damage with a byte-wise two-of-three vote and falls back to the backup;
// every open, read and write is retried.
#include <cstdint>
#include <memory>
#include <string>

#include "system/store/log_file_system.h"
#include "system/store/status.h"

inline constexpr char kLogStoreName[] = "_KuruLog";
inline constexpr char kMainSuffix[] = "_M.log";
inline constexpr char kBackupSuffix[] = "_B.log";
// A file whose three copies cannot be voted is kept under its name with this added.
inline constexpr char kRejectedSuffix[] = ".bad";
// A save writes this file beside the real one and renames it over when it is complete.
inline constexpr char kNewFileSuffix[] = ".new";
inline constexpr int kLogFileTries = 10;
inline constexpr uint32_t kLogRetryPauseMs = 100;
inline constexpr size_t kLogPathSize = 260;

// The record size rounded up to whole 16-byte lines: the size of one copy in a file.
inline constexpr uint32_t LogCopySize(uint32_t recordSize) { return (recordSize + 15u) & ~15u; }

class Logging {
 public:
  Logging();
  virtual ~Logging();
  Logging(const Logging&) = delete;
  Logging& operator=(const Logging&) = delete;

  virtual uint32_t RecordSize() const = 0;
  virtual int32_t CopyOut(uint8_t* buffer, uint32_t size) = 0;
  virtual int32_t CopyIn(const uint8_t* buffer, uint32_t size, bool apply) = 0;

  int32_t Init();
  int32_t Load();
  // Refused until a load has succeeded, so that defaults never replace a history on disk that
  // this run has not read; the refusal writes nothing and returns kStatusNothingToSave.
  int32_t Save();
  int32_t ReadCopies(const char* suffix, uint8_t* buffer, uint32_t copySize);
  int32_t WriteCopies(const char* suffix, const uint8_t* buffer, uint32_t copySize);

  // Tests: route the file operations elsewhere (null: the host file system).
  void SetFileSystem(LogFileSystem* fs) { fs_ = fs ? fs : &HostLogFileSystem(); }

 private:
  enum class FileRead { Missing, Rejected, Voted };
  FileRead ReadAndVote(const char* suffix, uint32_t copySize);
  void KeepRejected(const char* suffix);
  // A folder left where a file of the store belongs is moved aside as a rejected file would be.
  void MoveFolderAside(const std::string& path);
  std::unique_ptr<LogFile> OpenWithRetries(const std::string& path, bool create);

  char name_[kLogPathSize] = {};
  std::unique_ptr<uint8_t[]> buffer_;  // three copies
  uint32_t bufferCopySize_ = 0;
  bool loaded_ = false;
  LogFileSystem* fs_;
};

// In place into copy 1: each byte where two of the three copies agree takes their value; a
// position where all three differ fails (the bytes before it stay repaired).
int32_t VoteCopies(uint8_t* buffer, uint32_t copySize);
std::string FormatLogPath(const char* name, const char* suffix);

// The store bound to one record in memory (not owned).
class LoggingGame : public Logging {
 public:
  void Bind(void* record, uint32_t size) {
    record_ = static_cast<uint8_t*>(record);
    recordSize_ = size;
  }
  uint32_t RecordSize() const override { return recordSize_; }
  int32_t CopyOut(uint8_t* buffer, uint32_t size) override;
  int32_t CopyIn(const uint8_t* buffer, uint32_t size, bool apply) override;

 private:
  uint8_t* record_ = nullptr;
  uint32_t recordSize_ = 0;
};
