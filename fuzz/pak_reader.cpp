// Pack images of arbitrary bytes: opening must never read outside the image, and every view a
// lookup hands out must lie inside it. When the first header byte is odd the CRCs are patched
// to match, so the directory and lookups are reached rather than stopped at the CRC check.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/allocator.h"
#include "engine/file/pak_file.h"
#include "engine/file/pak_hook.h"
#include "fuzz/fuzzed_pack.h"

namespace {

void CheckInside(const DSFILE_DATA& view, const uint8_t* image, size_t size) {
  if (view.data < image || view.data + view.size > image + size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMEMPakFile pak;
  const uint8_t* image = fuzzpak::OpenFuzzedPack(pak, data, size);
  if (!image) return 0;
  const uint32_t count = pak.Count();
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    DSFILE_DATA view;
    if (pak.GetEntry(i, &view)) CheckInside(view, image, size);
    // Look each stored name up again, straight and through the hook.
    DSPakEntry entry;
    std::memcpy(&entry, image + PakEntryOffset(i), sizeof entry);
    const std::string name(PakEntryName(entry));
    if (pak.Find(name.c_str(), &view)) CheckInside(view, image, size);
    const std::string path = std::string(".\\data\\") + name;
    std::unique_ptr<DSFILE_DATA> served(OpenPakData(&pak, path.c_str()));
    if (served) CheckInside(*served, image, size);
  }
  return 0;
}
