#pragma once
// The file source of the picture and mesh loaders: once the resident module has opened its data
// pack, paths under the folder "data" come from that pack instead of the disk.
#include "engine/file/file_data.h"

class CMEMPakFile;

// Where the loaders read a file (EngineBindings::dataFiles); by default, from the disk.
class IDataFiles {
 public:
  virtual ~IDataFiles() = default;
  // The file's bytes, or null when it cannot be had. The caller deletes them.
  virtual DSFILE_DATA* Open(const char* path) = 0;
};

class DiskDataFiles : public IDataFiles {
 public:
  DSFILE_DATA* Open(const char* path) override { return LoadFileData(path); }
};

// The bound source's file.
DSFILE_DATA* OpenDataFile(const char* path);

// A view of the pack entry for a path such as ".\data\tex\a.png" (found as "TEX\A.PNG"), or null
// when there is no pack, the path does not lie under "data" or is not in the pack. The caller
// deletes the view.
DSFILE_DATA* OpenPakData(const CMEMPakFile* pak, const char* path);

// Every file from one pack, as OpenPakData serves it; the pack outlives the source.
class PakDataFiles : public IDataFiles {
 public:
  explicit PakDataFiles(const CMEMPakFile& pak) : pak_(pak) {}
  DSFILE_DATA* Open(const char* path) override { return OpenPakData(&pak_, path); }

 private:
  const CMEMPakFile& pak_;
};
