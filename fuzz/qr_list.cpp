// Rental QR lists of arbitrary bytes: the operator's plain list taken in from a drive, and the
// stored list read back as at start-up, each entry's payload built. When the first byte is odd
// the rest is stored through the list's own scrambling (word and line count from the next five
// bytes), so the reader's line handling is reached rather than stopped at the unscrambling.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "system/qr/qr_import.h"
#include "system/qr/rental_qr_list.h"

namespace {

// A game folder with its Media folder and a drive d:, made once per process.
const std::filesystem::path& Root() {
  static const std::filesystem::path root = fuzzfs::MakeScratchFolder("qr", 'd');
  return root;
}

void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ReadEveryEntry(CRentalQrList& list) {
  const uint32_t n = list.GetEntryCount();
  for (uint32_t i = 0; i <= n && i < 4096; ++i) {
    const bool got = list.BuildPayload(i).has_value();
    if (got != (list.IsLoaded() && i < n)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& root = Root();
  const std::vector<uint8_t> bytes(data, data + size);

  // Taken in from the drive.
  std::filesystem::remove(root / "game" / "Media" / "rqrdlist.rqr");
  Write(root / "drive_d" / "rqrdlist.rqr", bytes);
  CRentalQrList imported;
  imported.Open();
  if (ImportQrListFromDrive("d:", imported) == QrListImport::Imported && !imported.IsLoaded()) std::abort();
  ReadEveryEntry(imported);

  // Read back as the stored list.
  std::vector<uint8_t> stored = bytes;
  if (size >= 6 && (data[0] & 1)) {
    uint32_t word;
    std::memcpy(&word, data + 1, 4);
    stored = MakeStoredQrList(word, data[5], std::vector<uint8_t>(data + 6, data + size));
  }
  Write(root / "game" / "Media" / "rqrdlist.rqr", stored);
  CRentalQrList list;
  list.Open();
  ReadEveryEntry(list);
  return 0;
}
