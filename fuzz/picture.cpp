// Picture files of arbitrary bytes through the platform decoder (BMP including 1-bit, PNG,
// JPEG, TGA) and the resampling the texture loader fits them with, then through the campaign
// picture import, whose check decodes the copy it has written. The header's size must agree
// with the decoded picture.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "fuzz/scratch_folder.h"
#include "system/qr/qr_import.h"

namespace {

const std::filesystem::path& Root() {
  static const std::filesystem::path root = fuzzfs::MakeScratchFolder("picture", 'e');
  return root;
}

bool Decodes(const std::vector<uint8_t>& bytes) {
  plat::Picture picture;
  return plat::DecodePicture(bytes.data(), bytes.size(), picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::PictureInfo info;
  const bool known = plat::GetPictureInfo(data, size, info);
  // Keep pictures that would legitimately take most of the fuzzer's memory out of it.
  if (known && static_cast<uint64_t>(info.width) * info.height > (1u << 22)) return 0;
  plat::Picture picture;
  if (plat::DecodePicture(data, size, picture)) {
    if (!known || picture.width != info.width || picture.height != info.height) std::abort();
    if (picture.argb.size() != static_cast<size_t>(picture.width) * picture.height) std::abort();
    const uint32_t w = 1 + data[0] % 64, h = 1 + data[size - 1] % 64;
    if (plat::Resample(picture, w, h, plat::ResampleFilter::Linear).argb.size() != size_t{w} * h) std::abort();
  }

  const std::filesystem::path& root = Root();
  {
    std::ofstream out(root / "drive_e" / "campaign.bmp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ImportCampaignBitmap("e:", "campaign.bmp", Decodes);
  return 0;
}
