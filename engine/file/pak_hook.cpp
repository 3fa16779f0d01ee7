#include "engine/file/pak_hook.h"

#include <memory>

#include "engine/core/engine_bindings.h"
#include "engine/file/pak_file.h"
#include "engine/file/path_util.h"

DSFILE_DATA* OpenDataFile(const char* path) {
  return EngineBindings::Current().dataFiles->Open(path);
}

DSFILE_DATA* OpenPakData(const CMEMPakFile* pak, const char* path) {
  if (!path || !*path || !pak) return nullptr;
  // ".\" (or any first character followed by '\', or a leading '.') is dropped.
  if (path[1] && (path[0] == '.' || path[1] == '\\')) path += 2;

  const char* slash = FindCharSjis(path, '\\', kPathMaxRange);
  if (!slash) return nullptr;
  char folder[kPathBufferSize];
  CopyPathPart(folder, path, slash);
  if (PathCompareNoCase(folder, "data") != 0) return nullptr;

  auto view = std::make_unique<DSFILE_DATA>();
  if (!pak->Find(slash + 1, view.get())) return nullptr;
  return view.release();
}
