#include "system/store/logging.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/os/clock.h"

namespace {

// Runs `attempt` up to the store's number of tries, pausing between them.
template <typename F>
bool WithRetries(F attempt) {
  for (int i = 0; i < kLogFileTries; ++i) {
    if (i > 0) plat::Sleep(kLogRetryPauseMs);
    if (attempt()) return true;
  }
  return false;
}

}  // namespace

std::string FormatLogPath(const char* name, const char* suffix) {
  char path[kLogPathSize];
  std::snprintf(path, sizeof path, "%s%s", name, suffix);
  return path;
}

int32_t VoteCopies(uint8_t* buffer, uint32_t copySize) {
  uint8_t* c1 = buffer;
  const uint8_t* c2 = buffer + copySize;
  const uint8_t* c3 = buffer + 2 * static_cast<size_t>(copySize);
  for (uint32_t i = 0; i < copySize; ++i) {
    if (c1[i] == c2[i] || c1[i] == c3[i]) continue;
    if (c2[i] != c3[i]) return kStatusFail;
    c1[i] = c2[i];
  }
  return kStatusOk;
}

Logging::Logging() : fs_(&HostLogFileSystem()) {}
Logging::~Logging() = default;

int32_t Logging::Init() {
  std::snprintf(name_, sizeof name_, "%s", kLogStoreName);
  buffer_.reset();
  loaded_ = false;
  bufferCopySize_ = LogCopySize(RecordSize());
  buffer_.reset(new (std::nothrow) uint8_t[3 * static_cast<size_t>(bufferCopySize_)]);
  if (!buffer_) return kStatusFail;
  std::memset(buffer_.get(), 0, bufferCopySize_);
  return kStatusOk;
}

std::unique_ptr<LogFile> Logging::OpenWithRetries(const std::string& path, bool create) {
  std::unique_ptr<LogFile> file;
  WithRetries([&] {
    file = create ? fs_->Create(path) : fs_->OpenRead(path);
    return file != nullptr;
  });
  return file;
}

int32_t Logging::ReadCopies(const char* suffix, uint8_t* buffer, uint32_t copySize) {
  const std::string path = FormatLogPath(name_, suffix);
  std::unique_ptr<LogFile> file = OpenWithRetries(path, false);
  if (!file) return kStatusFail;
  const int64_t size = file->Size();
  const int64_t need = 3 * static_cast<int64_t>(copySize);
  if (size < 0 || size >= (int64_t{1} << 32) || size < need) return kStatusFail;
  // Every try reads the whole file again from its start.
  const bool read = WithRetries([&] {
    return file->Seek(0) && ReadFully(*file, buffer, static_cast<size_t>(need));
  });
  return read ? kStatusOk : kStatusFail;
}

int32_t Logging::WriteCopies(const char* suffix, const uint8_t* buffer, uint32_t copySize) {
  const std::string path = FormatLogPath(name_, suffix);
  const std::string fresh = path + kNewFileSuffix;
  // What a cut left in the way: a stale new file is simply rewritten, a folder is moved aside.
  MoveFolderAside(fresh);
  MoveFolderAside(path);
  std::unique_ptr<LogFile> file = OpenWithRetries(fresh, true);
  if (!file) return kStatusFail;
  const size_t bytes = 3 * static_cast<size_t>(copySize);
  // Every try rewrites the whole file from its start; the file is on the disk before it
  // replaces the old one, so a cut leaves either the old file or the new one.
  const bool written = WithRetries([&] {
    return file->Seek(0) && WriteFully(*file, buffer, bytes) && file->Flush();
  });
  file.reset();
  if (!written || !fs_->Replace(fresh, path)) {
    fs_->Remove(fresh);
    return kStatusFail;
  }
  return kStatusOk;
}

Logging::FileRead Logging::ReadAndVote(const char* suffix, uint32_t copySize) {
  const std::string path = FormatLogPath(name_, suffix);
  if (!fs_->Exists(path)) return FileRead::Missing;
  if (fs_->IsFolder(path)) return FileRead::Rejected;
  if (ReadCopies(suffix, buffer_.get(), copySize) < 0) return FileRead::Rejected;
  return VoteCopies(buffer_.get(), copySize) < 0 ? FileRead::Rejected : FileRead::Voted;
}

void Logging::KeepRejected(const char* suffix) {
  const std::string path = FormatLogPath(name_, suffix);
  if (fs_->IsFolder(path)) {
    MoveFolderAside(path);
    return;
  }
  fs_->Replace(path, path + kRejectedSuffix);
}

void Logging::MoveFolderAside(const std::string& path) {
  if (!fs_->IsFolder(path)) return;
  // A folder cannot replace a file of the name it goes to: the next free name is taken.
  const std::string aside = path + kRejectedSuffix;
  if (fs_->Replace(path, aside)) return;
  for (int n = 1; n < kLogFileTries; ++n)
    if (!fs_->Exists(aside + "." + std::to_string(n)) && fs_->Replace(path, aside + "." + std::to_string(n))) return;
}

int32_t Logging::Load() {
  const uint32_t s = LogCopySize(RecordSize());
  if (!buffer_ || s != bufferCopySize_) return kStatusFail;
  bool applied = false;
  const FileRead main = ReadAndVote(kMainSuffix, s);
  if (main == FileRead::Voted) {
    applied = true;
  } else {
    const FileRead backup = ReadAndVote(kBackupSuffix, s);
    applied = backup == FileRead::Voted;
    if (!applied) {
      std::memset(buffer_.get(), 0, s);
      // Neither file can be used and the next save writes the defaults: keep what was there.
      if (main == FileRead::Rejected) KeepRejected(kMainSuffix);
      if (backup == FileRead::Rejected) KeepRejected(kBackupSuffix);
    }
  }
  if (CopyIn(buffer_.get(), s, applied) < 0) return kStatusFail;
  loaded_ = true;
  return kStatusOk;
}

int32_t Logging::Save() {
  const uint32_t s = LogCopySize(RecordSize());
  if (!loaded_) return kStatusNothingToSave;
  if (!buffer_ || s != bufferCopySize_) return kStatusFail;
  uint8_t* copy1 = buffer_.get();
  std::memset(copy1, 0, s);
  if (CopyOut(copy1, s) < 0) return kStatusFail;
  std::memcpy(copy1 + s, copy1, s);
  std::memcpy(copy1 + 2 * static_cast<size_t>(s), copy1, s);
  if (WriteCopies(kMainSuffix, copy1, s) < 0) return kStatusFail;
  return WriteCopies(kBackupSuffix, copy1, s) < 0 ? kStatusFail : kStatusOk;
}

int32_t LoggingGame::CopyOut(uint8_t* buffer, uint32_t size) {
  if (!record_ || recordSize_ == 0 || size < recordSize_) return kStatusFail;
  std::memcpy(buffer, record_, recordSize_);
  return kStatusOk;
}

int32_t LoggingGame::CopyIn(const uint8_t* buffer, uint32_t size, bool apply) {
  if (!record_ || recordSize_ == 0 || size < recordSize_) return kStatusFail;
  if (apply) std::memcpy(record_, buffer, recordSize_);
  return kStatusOk;
}
