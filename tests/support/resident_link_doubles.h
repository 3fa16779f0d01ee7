#pragma once
// Resident links for tests that have no resident module: each starts from the default link,
// which does nothing and answers as a link without one would; a test overrides what it looks at.
#include <memory>

#include "engine/app/app_links.h"
#include "engine/module/module.h"
#include "engine/sound/sound_pack.h"

// Offers only a sound state: the sound helpers reach it as they reach the running resident
// module's.
class SoundStateLink : public NoResidentLink {
 public:
  explicit SoundStateLink(DSSoundState* state) : state(state) {}
  DSSoundState* Sound() override { return state; }

  DSSoundState* state;  // null: no resident module
};
