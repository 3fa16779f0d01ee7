#include "tools/mkassets/manifest.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace mk {
namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> SplitColumns(const std::string& line) {
  std::vector<std::string> cols;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find(" | ", start);
    if (bar == std::string::npos) {
      cols.push_back(Trim(line.substr(start)));
      return cols;
    }
    cols.push_back(Trim(line.substr(start, bar - start)));
    start = bar + 3;
  }
}

// key=value tokens separated by spaces; a value may be quoted to hold spaces.
std::map<std::string, std::string> ParseParams(const std::string& text, int line) {
  std::map<std::string, std::string> params;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    const size_t eq = text.find('=', i);
    if (eq == std::string::npos) throw std::runtime_error("manifest line " + std::to_string(line) + ": token without '='");
    const std::string key = text.substr(i, eq - i);
    std::string value;
    i = eq + 1;
    if (i < text.size() && text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string::npos) throw std::runtime_error("manifest line " + std::to_string(line) + ": unclosed quote");
      value = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const size_t end = text.find(' ', i);
      value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end;
    }
    params[key] = value;
  }
  return params;
}

}  // namespace

std::string Asset::Get(const std::string& key, const std::string& fallback) const {
  const auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

int Asset::GetInt(const std::string& key, int fallback) const {
  const auto it = params.find(key);
  return it == params.end() ? fallback : std::atoi(it->second.c_str());
}

double Asset::GetReal(const std::string& key, double fallback) const {
  const auto it = params.find(key);
  return it == params.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}

bool Asset::GetSize(const std::string& key, int* w, int* h) const {
  const std::string v = Get(key);
  const size_t x = v.find('x');
  if (x == std::string::npos) return false;
  *w = std::atoi(v.substr(0, x).c_str());
  *h = std::atoi(v.substr(x + 1).c_str());
  return *w > 0 && *h > 0;
}

int Asset::SoundIndex() const { return InSoundPack() ? std::atoi(name.c_str() + 6) : -1; }

std::vector<Asset> ParseManifest(const std::string& text) {
  std::vector<Asset> assets;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cols = SplitColumns(line);
    if (cols.size() < 4 || cols.size() > 5)
      throw std::runtime_error("manifest line " + std::to_string(lineNo) + ": expected 4 or 5 columns");
    Asset a;
    a.name = cols[0];
    a.kind = cols[1];
    a.params = ParseParams(cols[2], lineNo);
    a.shows = cols[3];
    if (cols.size() == 5) a.note = cols[4];
    a.line = lineNo;
    assets.push_back(std::move(a));
  }
  return assets;
}

}  // namespace mk
