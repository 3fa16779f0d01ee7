// The asset manifest: one asset a line, "name | kind | params | shows | note".
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mk {

struct Asset {
  std::string name;  // data\..., sound#N, or a path in the cabinet folder
  std::string kind;
  std::map<std::string, std::string> params;
  std::string shows;
  std::string note;
  int line = 0;

  bool Has(const std::string& key) const { return params.count(key) != 0; }
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback) const;
  double GetReal(const std::string& key, double fallback) const;
  // "WxH" of a key; false when absent or malformed.
  bool GetSize(const std::string& key, int* w, int* h) const;

  bool InDataPack() const { return name.rfind("data\\", 0) == 0; }
  bool InSoundPack() const { return name.rfind("sound#", 0) == 0; }
  int SoundIndex() const;  // -1 unless a sound-pack entry
};

// Parses the manifest text; throws std::runtime_error naming the line of a malformed entry.
std::vector<Asset> ParseManifest(const std::string& text);

}  // namespace mk
