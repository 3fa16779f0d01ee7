// A sound pack of arbitrary bytes mapped onto the sound table, as the resident module loads it:
// every sound id's entry is looked up and decoded on a silent device. When the first byte is
// odd the pack's CRCs are patched to match, so the entries are reached.
#include <cstdint>
#include <cstring>

#include "engine/core/allocator.h"
#include "engine/file/pak_file.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "platform/audio/audio_device.h"
#include "fuzz/fuzzed_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    g_SystemAllocator = new G_SYSTEM_ALLOCATOR;
    plat::audiotest::ForceSilent(true);
    return CreateSoundManager(nullptr);
  }();
  CMEMPakFile pak;
  if (!ready || !fuzzpak::OpenFuzzedPack(pak, data, size)) return 0;
  DSSoundState host;
  PakFileSoundPakEntries entries(pak);
  host.entries = &entries;
  LoadSoundTable(&host);
  if (host.sounds.size() != static_cast<size_t>(kSoundIdCount)) __builtin_trap();
  return 0;
}
