/*
 * Asks fontconfig for the face nearest to a family, an OpenType weight and an optional language,
 * and returns that face's file path and collection index. The query pattern is filled, run through
 * the configuration and default substitutions, then matched. The match counts only if it names a
 * file and, when sameFamily is set, lists the asked family. Both patterns are destroyed before
 * returning.
 */
#include "platform/gfx/font_file.h"

#include <fontconfig/fontconfig.h>

namespace plat {
namespace {

bool HasFamily(FcPattern* match, const char* family) {
  FcChar8* name = nullptr;
  // A match can carry several family names; any one of them counts, compared without regard to
  // case.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  return false;
}

}  // namespace

std::optional<FontFile> FindFontFile(const FontQuery& query) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(query.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(query.weight));
  if (query.lang) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(query.lang));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
      (!query.sameFamily || HasFamily(match, query.family))) {
    found = FontFile{reinterpret_cast<const char*>(file), 0};
    // A face with no index in the match is taken as the first one, index 0.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &found->index) != FcResultMatch) found->index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

void ReleaseFontLookup() { FcFini(); }

}  // namespace plat
