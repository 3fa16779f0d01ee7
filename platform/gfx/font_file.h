#pragma once
// Font files as fontconfig finds them: the one way the program and the tools choose a face,
// so no code names where a font lies.
#include <optional>
#include <string>

namespace plat {

struct FontFile {
  std::string path;
  int index = 0;  // the face's place in a collection file
};

struct FontQuery {
  const char* family = nullptr;
  int weight = 400;  // OpenType weight: 400 regular, 700 bold
  const char* lang = nullptr;  // only faces that cover this language ("ja"); null: any
  // Only a face of this family; otherwise the nearest face there is, of another family when
  // this one is missing.
  bool sameFamily = false;
};

// The file of the face fontconfig matches to the query; nothing when there is none.
std::optional<FontFile> FindFontFile(const FontQuery& query);
// Gives back what fontconfig keeps for the process (its configuration and caches): for a tool
// that is done with fonts, so a leak check at its exit sees nothing of fontconfig's.
void ReleaseFontLookup();

}  // namespace plat
