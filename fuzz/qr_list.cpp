// Rental QR lists of arbitrary bytes: the operator's plain list taken in from a drive, and the
// stored list read back as at start-up, each entry's payload built and the first ones encoded
// as the title encodes them. Every entry of a list the import takes must make a code. When the
// first byte is odd the rest is stored through the list's own scrambling (word and line count
// from the next five bytes), so the reader's line handling is reached rather than stopped at
// the unscrambling.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "system/qr/qr_import.h"
#include "system/qr/rental_qr_list.h"
#include "system/qr/rental_qrcode.h"

namespace {

constexpr uint32_t kEncodedEntries = 8;  // each code takes milliseconds: the first few are enough

// A game folder with its Media folder, the encoder's tables and a drive d:, made once per
// process. The tables are the ones the build writes, beside the folder of the fuzz targets.
const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path tables =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "qrdata";
    if (!std::filesystem::exists(tables / "qrv40_0.dat")) {
      std::fprintf(stderr, "fuzz_qr_list: no QR tables in %s (build the qrdata target)\n", tables.c_str());
      std::abort();
    }
    std::filesystem::path dir = fuzzfs::MakeScratchFolder("qr", 'd');
    std::filesystem::create_directory_symlink(tables, dir / "game" / "Media" / "QRDATA");
    return dir;
  }();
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

// True when each of the first entries made a code.
bool EncodeFirstEntries(RentalQrcode& qr) {
  bool all = true;
  for (uint32_t i = 0; i < qr.List().GetEntryCount() && i < kEncodedEntries; ++i) {
    RENTAL_QRImageObj image;
    all = qr.MakeQrImage(i, image) && all;
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& root = Root();
  const std::vector<uint8_t> bytes(data, data + size);

  // Taken in from the drive.
  std::filesystem::remove(root / "game" / "Media" / "rqrdlist.rqr");
  Write(root / "drive_d" / "rqrdlist.rqr", bytes);
  RentalQrcode imported;
  imported.List().Open();
  const QrListImport result = ImportQrListFromDrive("d:", imported.List());
  if (result == QrListImport::Imported && !imported.List().IsLoaded()) std::abort();
  ReadEveryEntry(imported.List());
  if (result == QrListImport::Imported && !EncodeFirstEntries(imported)) std::abort();

  // Read back as the stored list.
  std::vector<uint8_t> stored = bytes;
  if (size >= 6 && (data[0] & 1)) {
    uint32_t word;
    std::memcpy(&word, data + 1, 4);
    stored = MakeStoredQrList(word, data[5], std::vector<uint8_t>(data + 6, data + size));
  }
  Write(root / "game" / "Media" / "rqrdlist.rqr", stored);
  RentalQrcode later;
  later.List().Open();
  ReadEveryEntry(later.List());
  EncodeFirstEntries(later);
  return 0;
}
