// mkassets: builds the placeholder cabinet folder from the asset manifest.
//
//   mkassets <manifest> <cabinet folder>
//
// Every run writes the same bytes. Loose files go to their place in the cabinet folder, the
// pictures and meshes into hxdata\data.bin and the sounds into hxdata\sound.bin. The QR tables
// must already lie in the folder's d\BRGAME\Media\QRDATA ("qrtables write"): the pre-made QR
// pictures are encoded with them.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/gfx/font_file.h"
#include "tools/mkassets/image_files.h"
#include "tools/mkassets/kit_output.h"
#include "tools/mkassets/manifest.h"
#include "tools/mkassets/pictures.h"
#include "tools/mkassets/qr_picture.h"
#include "tools/mkassets/rental_list.h"
#include "tools/mkassets/sound_plan.h"
#include "tools/mkassets/wave.h"
#include "tools/mkassets/xfile.h"

namespace {

bool IsSoundKind(const mk::Asset& a) {
  static const std::set<std::string> kinds = {"effect", "loop", "voice", "line", "music", "silent"};
  return kinds.count(a.kind) != 0;
}

constexpr const char kQrTables[] = "d/BRGAME/Media/QRDATA";

std::vector<uint8_t> Build(const mk::Asset& a, const std::string& qrTables) {
  if (IsSoundKind(a)) return mk::BuildSound(a);
  if (a.kind == "mesh") return [&] {
      const std::string text = mk::BuildMeshFile(a);
      return std::vector<uint8_t>(text.begin(), text.end());
    }();
  if (a.kind == "qrlist") return mk::BuildRentalList(a.GetInt("entries", 12));
  if (a.kind == "qr") return mk::EncodePicture(mk::DrawQrCode(a, qrTables), a.name);
  return mk::EncodePicture(mk::DrawPicture(a), a.name);
}

// Every texture a mesh names must lie beside it in the data pack.
void CheckMeshTextures(const std::vector<mk::Asset>& assets) {
  std::set<std::string> names;
  for (const mk::Asset& a : assets) names.insert(a.name);
  for (const mk::Asset& a : assets) {
    if (a.kind != "mesh") continue;
    const std::string folder = a.name.substr(0, a.name.find_last_of('\\') + 1);
    for (const std::string& tex : mk::MeshTextures(a))
      if (!names.count(folder + tex))
        throw std::runtime_error("manifest line " + std::to_string(a.line) + ": texture " + folder + tex + " is not in the kit");
  }
}

// Each asset depends on its own line only, so a few threads share the work and the bytes
// stay the same as with one.
std::vector<std::vector<uint8_t>> BuildAll(const std::vector<mk::Asset>& assets, const std::string& qrTables) {
  std::vector<std::vector<uint8_t>> built(assets.size());
  std::atomic<size_t> next{0};
  std::mutex errorLock;
  std::string error;
  auto work = [&] {
    for (size_t i; (i = next++) < assets.size();) {
      try {
        built[i] = Build(assets[i], qrTables);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> hold(errorLock);
        if (error.empty()) error = e.what();
      }
    }
  };
  const unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  if (!error.empty()) throw std::runtime_error(error);
  return built;
}

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkassets <manifest> <cabinet folder>\n");
    return 2;
  }
  int status = 0;
  try {
    const auto start = std::chrono::steady_clock::now();
    // The picture codecs load once here, before the threads use them.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    std::string missing;
    if (!mk::FontsAvailable(&missing)) throw std::runtime_error("fonts not found: " + missing);
    const std::vector<mk::Asset> manifest = mk::ParseManifest(ReadText(argv[1]));
    CheckMeshTextures(manifest);
    std::vector<mk::Asset> assets = mk::PlanSoundPack(manifest);
    for (const mk::Asset& a : manifest)
      if (!mk::IsSoundPackLine(a)) assets.push_back(a);
    const std::filesystem::path cabinet = argv[2];
    std::vector<std::vector<uint8_t>> built = BuildAll(assets, (cabinet / kQrTables).string());
    mk::KitOutput out(cabinet);
    for (size_t i = 0; i < assets.size(); ++i) {
      const mk::Asset& a = assets[i];
      if (a.InDataPack()) out.AddDataEntry(a.name, std::move(built[i]));
      else if (a.InSoundPack()) out.AddSoundEntry(a.SoundIndex(), std::move(built[i]));
      else out.AddLooseFile(a.name, built[i]);
    }
    out.Finish();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("mkassets: %zu assets in %.1f s\n", assets.size(), secs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkassets: %s\n", e.what());
    status = 1;
  }
  plat::ReleaseFontLookup();
  IMG_Quit();
  SDL_Quit();
  return status;
}
