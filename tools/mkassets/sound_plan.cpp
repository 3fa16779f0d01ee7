#include "tools/mkassets/sound_plan.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "engine/sound/sound_pack.h"
#include "engine/sound/voice_line_table.h"

namespace mk {
namespace {

constexpr const char kVoiceLines[] = "voicelines";
constexpr const char kUnused[] = "unused";

[[noreturn]] void Fail(const Asset& a, const std::string& why) {
  throw std::runtime_error("manifest line " + std::to_string(a.line) + ": " + why);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  for (size_t start = 0; start <= s.size();) {
    const size_t comma = s.find(',', start);
    const size_t end = comma == std::string::npos ? s.size() : comma;
    if (end > start) out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

class Plan {
 public:
  void Claim(int entry, Asset asset, const Asset& from) {
    if (entry < 0) Fail(from, "negative sound entry");
    const auto [it, added] = entries_.emplace(entry, asset);
    if (!added)
      Fail(from, "sound entry " + std::to_string(entry) + " is already used by manifest line " +
                     std::to_string(it->second.line) + " (" + it->second.shows + ")");
    entries_[entry].name = "sound#" + std::to_string(entry);
  }

  // Entries 0 .. highest, the gaps filled from the filler's look.
  std::vector<Asset> Finish(const Asset* filler) {
    std::vector<Asset> out;
    const int count = entries_.empty() ? 0 : entries_.rbegin()->first + 1;
    for (int i = 0; i < count; ++i) {
      const auto it = entries_.find(i);
      if (it != entries_.end()) {
        out.push_back(it->second);
        continue;
      }
      if (!filler) throw std::runtime_error("sound entry " + std::to_string(i) + " is unused and the manifest has no 'unused' line");
      Asset a = *filler;
      a.name = "sound#" + std::to_string(i);
      out.push_back(a);
    }
    return out;
  }

 private:
  std::map<int, Asset> entries_;
};

void PlanSoundIds(const std::vector<const Asset*>& ids, Plan& plan) {
  std::vector<const Asset*> byId(kSoundIdCount, nullptr);
  for (const Asset* a : ids) {
    const int id = std::atoi(a->name.c_str() + 3);
    if (id < 0 || id >= kSoundIdCount || a->name != "id#" + std::to_string(id)) Fail(*a, "no sound id " + a->name);
    if (byId[id]) Fail(*a, a->name + " is listed twice");
    byId[id] = a;
  }
  for (int id = 0; id < kSoundIdCount; ++id) {
    if (!byId[id]) throw std::runtime_error("the manifest lists no sound for id#" + std::to_string(id));
    Asset a = *byId[id];
    if (!a.Has("tone")) a.params["tone"] = std::to_string(id);
    a.shows = "sound id " + std::to_string(id) + ": " + a.shows;
    plan.Claim(SoundIdTable[id], a, *byId[id]);
  }
}

// Clip k of the whole table takes format k of the list in turn; a line's clips share a length.
void PlanVoiceLines(const Asset& lines, Plan& plan) {
  const std::vector<std::string> formats = SplitCommas(lines.Get("fmts"));
  if (formats.empty()) Fail(lines, "voicelines without fmts=");
  size_t clip = 0;
  int lineOfSituation = 0;
  // The end row's situation, -1, is not below the count once read unsigned, as the scheduler reads it.
  for (int row = 0; row <= kVoiceLineRows && static_cast<uint32_t>(g_VoiceLineTable[row].situation) < kVoiceSituationCount; ++row) {
    const DSVoiceLineDef& def = g_VoiceLineTable[row];
    lineOfSituation = (row > 0 && g_VoiceLineTable[row - 1].situation == def.situation) ? lineOfSituation + 1 : 0;
    int count = 0;
    while (count < 6 && def.clips[count] != 0) ++count;
    for (int k = 0; k < count; ++k, ++clip) {
      Asset a = lines;
      a.params.erase("fmts");
      a.params["fmt"] = formats[clip % formats.size()];
      char len[16];
      std::snprintf(len, sizeof len, "%.2f", 0.45 + 0.05 * (row % 6));
      a.params["len"] = len;
      a.params["tone"] = std::to_string(def.clips[k]);
      a.shows = "voice line: situation " + std::to_string(def.situation) + " (priority " + std::to_string(def.priority) +
                "), line " + std::to_string(lineOfSituation) + ", clip " + std::to_string(k + 1) + " of " +
                std::to_string(count);
      plan.Claim(def.clips[k], a, lines);
    }
  }
}

}  // namespace

bool IsSoundPackLine(const Asset& a) {
  return StartsWith(a.name, "id#") || a.InSoundPack() || a.name == kVoiceLines || a.name == kUnused;
}

std::vector<Asset> PlanSoundPack(const std::vector<Asset>& manifest) {
  Plan plan;
  std::vector<const Asset*> ids;
  const Asset* voiceLines = nullptr;
  const Asset* filler = nullptr;
  for (const Asset& a : manifest) {
    if (StartsWith(a.name, "id#")) {
      ids.push_back(&a);
    } else if (a.InSoundPack()) {
      if (a.name != "sound#" + std::to_string(a.SoundIndex())) Fail(a, "malformed entry " + a.name);
      plan.Claim(a.SoundIndex(), a, a);
    } else if (a.name == kVoiceLines || a.name == kUnused) {
      const Asset*& slot = a.name == kVoiceLines ? voiceLines : filler;
      if (slot) Fail(a, a.name + " is listed twice");
      slot = &a;
    }
  }
  PlanSoundIds(ids, plan);
  if (!voiceLines) throw std::runtime_error("the manifest has no voicelines line");
  PlanVoiceLines(*voiceLines, plan);
  return plan.Finish(filler);
}

}  // namespace mk
