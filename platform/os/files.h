#pragma once
// Files with the cabinet's path rules, on the host file system.
//
// A path of the system may use '\' or '/'. "X:\..." goes through the drive map (BRGAME_DRIVE_X,
// read once; a letter without a setting is a drive that does not exist). ".\" and a bare
// relative path are relative to the working directory. A component that does not exist with
// its exact name is matched without regard to ASCII case, as the cabinet's file system does.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The host path for a path of the system; nullopt when it names a drive that does not exist.
// Components that exist under another case are replaced by their real names; missing ones are
// kept as given (so a file can be created).
std::optional<std::string> HostPath(std::string_view path);

// The directory a drive letter stands for (nullopt: no such drive).
std::optional<std::string> DriveRoot(char letter);
// Tests and tools: point a drive letter at a directory; an empty string removes the drive.
void SetDriveRoot(char letter, const std::string& dir);

enum class OpenMode {
  Read,            // existing file, read only
  ReadWrite,       // existing file, read and write
  CreateTruncate,  // create or truncate, write only
};

// One open file. Every operation returns failure instead of throwing.
class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  bool Open(std::string_view path, OpenMode mode);
  void Close();
  // One read or write call: bytes transferred, or -1 on error (may be short).
  int64_t Read(void* dst, size_t n);
  int64_t Write(const void* src, size_t n);
  // Loop over short transfers; true only when all n bytes were moved.
  bool ReadAll(void* dst, size_t n);
  bool WriteAll(const void* src, size_t n);
  bool Seek(int64_t offset);
  int64_t Size() const;   // -1 on error
  bool Flush();           // to the disk (fsync)

 private:
  int fd_ = -1;
};

// Whole-file read (nullopt when it cannot be opened or read).
std::optional<std::vector<uint8_t>> ReadFileBytes(std::string_view path);

bool FileExists(std::string_view path);
bool IsRegularFile(std::string_view path);   // a regular file, not a link or anything else
bool IsDirectory(std::string_view path);
int64_t FileSize(std::string_view path);     // -1 when missing
bool DeleteFile(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);  // replaces `to`
bool SyncDirectoryOf(std::string_view path); // flush the directory entry after a rename

// The working directory of the process, and changing it.
std::string WorkingDirectory();
bool SetWorkingDirectory(std::string_view path);

}  // namespace plat
