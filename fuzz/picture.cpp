// Picture files of arbitrary bytes as the texture loaders take them: the size read from the
// headers alone, the picture decoded (a PIC converted first) and the resampling that fits it,
// then the campaign picture import, which refuses one over 2048 x 2048 from its header and
// decodes the rest as a loader does. Only the decoding here is kept to pictures of at most
// 4 M pixels (the import's largest); the size check and the import see every size up to the
// loaders' limit. Every decode must end, and cost no more than its pixels and a small bound:
// the target's -timeout and -rss_limit_mb make a hang or a bloat a finding.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/texture/texture_loader.h"
#include "fuzz/scratch_folder.h"
#include "platform/gfx/picture.h"
#include "system/qr/qr_import.h"

namespace {

const std::filesystem::path& Root() {
  static const std::filesystem::path root = fuzzfs::MakeScratchFolder("picture", 'e');
  return root;
}

bool LoadsAsPicture(const std::vector<uint8_t>& bytes) {
  plat::Picture picture;
  plat::PictureInfo info;
  return DecodeTexturePicture(bytes.data(), bytes.size(), picture, info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t width = 0, height = 0;
  const bool sized = ReadPictureSize(data, size, width, height);
  if (sized && (width == 0 || height == 0 || width > plat::kMaxPictureSide || height > plat::kMaxPictureSide))
    std::abort();

  // Keep pictures that would legitimately take most of the fuzzer's memory out of the decoding.
  if (!sized || static_cast<uint64_t>(width) * height <= (1u << 22)) {
    plat::Picture picture;
    plat::PictureInfo info;
    if (DecodeTexturePicture(data, size, picture, info)) {
      // The size the headers give is the size decoded.
      if (!sized || picture.width != width || picture.height != height) std::abort();
      if (picture.argb.size() != static_cast<size_t>(picture.width) * picture.height) std::abort();
      const uint32_t w = 1 + data[0] % 64, h = 1 + data[size - 1] % 64;
      if (plat::Resample(picture, w, h, plat::ResampleFilter::Linear).argb.size() != size_t{w} * h) std::abort();
    }
  }

  const std::filesystem::path& root = Root();
  const std::filesystem::path drive = root / "drive_e" / "campaign.bmp";
  {
    std::ofstream out(drive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const bool imported = ImportCampaignBitmap("e:", "campaign.bmp", LoadsAsPicture);
  if (imported && (!sized || width > kMaxCampaignSide || height > kMaxCampaignSide)) std::abort();
  if (imported == std::filesystem::exists(drive)) std::abort();  // moved, or left where it was
  return 0;
}
