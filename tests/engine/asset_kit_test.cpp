// The generated cabinet kit read the way the game reads it: both packs opened with the pack
// reader (CRCs checked) and every manifest entry found in them, every picture decoded at its
// manifest size, every mesh loaded as a frame hierarchy with its textures beside it, every sound
// decoded, and the engine's own sound tables loading their sounds from the sound pack.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/file/pak_file.h"
#include "engine/file/pak_hook.h"
#include "engine/sound/voice_line_table.h"
#include "engine/sound/wave_reader.h"
#include "engine/text/str_disp.h"
#include "platform/gfx/picture.h"
#include "platform/mesh/fvf.h"
#include "tests/engine/sound_test_env.h"
#include "tests/platform/mesh_test_util.h"
#include "tests/support/scoped_globals.h"
#include "tools/mkassets/manifest.h"
#include "tools/mkassets/sound_plan.h"

namespace {

namespace fs = std::filesystem;

// Every path is under the cabinet folder in the build directory; the game folder is its d/BRGAME
// subfolder.
fs::path Cabinet() { return fs::path(BRG_BINARY_DIR) / "cabinet"; }
fs::path GameFolder() { return Cabinet() / "d/BRGAME"; }

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which callers
// treat as absent.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Manifest names use backslashes. They are turned into forward slashes to form a path, so
// "data\img\BG00.jpg" becomes data/img/BG00.jpg.
fs::path Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Takes the text after the last dot. A name without a dot yields the whole name, because npos + 1
// wraps to 0.
bool IsPictureName(const std::string& name) {
  const std::string ext = name.substr(name.find_last_of('.') + 1);
  return ext == "png" || ext == "jpg" || ext == "bmp" || ext == "tga";
}

// The manifest, its sound plan and the two packs, read once for all the tests.
struct Kit {
  // Parsed from assets/manifest.txt in the source tree; sounds is the planned sound pack, with
  // vector index equal to the pack entry index.
  std::vector<mk::Asset> manifest;
  std::vector<mk::Asset> sounds;  // entry i at position i
  CMEMPakFile data, sound;
  // Set by Open in SetUpTestSuite and checked in every test's SetUp, so a pack that fails to open
  // fails each test instead of being read.
  bool dataOpen = false, soundOpen = false;
};

class AssetKit : public ::testing::Test {
 protected:
  // Runs once for the suite. When sound.bin is absent, kit_ stays null and every test fails in
  // SetUp with the build hint. The allocator is created before the packs are opened and deleted
  // after them in TearDownTestSuite.
  static void SetUpTestSuite() {
    if (!fs::exists(GameFolder() / "hxdata/sound.bin")) return;
    allocator_ = new ScopedSystemAllocator;
    kit_ = new Kit;
    kit_->manifest = mk::ParseManifest(ReadAll(fs::path(BRG_SOURCE_DIR) / "assets/manifest.txt"));
    kit_->sounds = mk::PlanSoundPack(kit_->manifest);
    kit_->dataOpen = kit_->data.Open((GameFolder() / "hxdata/data.bin").c_str());
    kit_->soundOpen = kit_->sound.Open((GameFolder() / "hxdata/sound.bin").c_str());
  }
  static void TearDownTestSuite() {
    delete kit_;
    kit_ = nullptr;
    delete allocator_;
    allocator_ = nullptr;
  }
  // Fails instead of skipping, so a build without the cabinet kit cannot pass silently.
  void SetUp() override {
    if (!kit_) FAIL() << "the cabinet kit has not been generated in this build (build the cabinet target)";
    ASSERT_TRUE(kit_->dataOpen) << "data.bin does not open";
    ASSERT_TRUE(kit_->soundOpen) << "sound.bin does not open";
  }

  // The bytes of a picture, mesh or loose file of the manifest, served as the game would.
  static std::string BytesOf(const mk::Asset& a) {
    // Entries outside the data pack are loose files under the cabinet. Data-pack entries are
    // opened by their name prefixed with ".\". A null view gives an empty string, and the view is
    // freed once its bytes are copied.
    if (!a.InDataPack()) return ReadAll(Cabinet() / Slashes(a.name));
    std::unique_ptr<DSFILE_DATA> view(OpenPakData(&kit_->data, (".\\" + a.name).c_str()));
    if (!view) return {};
    return std::string(reinterpret_cast<const char*>(view->data), view->size);
  }
  // A failing GetEntry, such as for an index past the end, gives an empty string. Otherwise the
  // bytes are copied out while the pack stays open.
  static std::string SoundEntry(uint32_t index) {
    DSFILE_DATA view;
    if (!kit_->sound.GetEntry(index, &view)) return {};
    return std::string(reinterpret_cast<const char*>(view.data), view.size);
  }

  static Kit* kit_;
  static ScopedSystemAllocator* allocator_;  // for the whole suite
};
// A null kit_ is what SetUp reads as "the kit was not generated".
Kit* AssetKit::kit_ = nullptr;
ScopedSystemAllocator* AssetKit::allocator_ = nullptr;

// Names must be unique across the manifest. Sound-pack lines are skipped here and counted through
// the plan instead. Data-pack entries must be found and served non-empty, and the rest must exist
// as regular files. Equal entry counts then show that neither pack holds anything extra.
TEST_F(AssetKit, EveryManifestEntryIsInItsPackOrFolderOnce) {
  std::set<std::string> names;
  uint32_t dataEntries = 0;
  for (const mk::Asset& a : kit_->manifest) {
    EXPECT_TRUE(names.insert(a.name).second) << "listed twice: " << a.name;
    if (mk::IsSoundPackLine(a)) continue;
    if (a.InDataPack()) {
      ++dataEntries;
      // The pack key drops the first five characters, so "data\img\BG00.jpg" is looked up as
      // "img\BG00.jpg".
      EXPECT_GE(kit_->data.FindIndex(a.name.c_str() + 5), 0) << "not in data.bin: " << a.name;
      EXPECT_FALSE(BytesOf(a).empty()) << "the data pack does not serve " << a.name;
    } else {
      EXPECT_TRUE(fs::is_regular_file(Cabinet() / Slashes(a.name))) << "missing: " << a.name;
    }
  }
  EXPECT_EQ(kit_->data.Count(), dataEntries) << "data.bin holds entries the manifest does not list";
  EXPECT_EQ(kit_->sound.Count(), kit_->sounds.size());
}

// Each picture is decoded from the bytes the game would get, and its width and height are compared
// with the manifest's "size" field.
TEST_F(AssetKit, PicturesDecodeAtTheirManifestSize) {
  int checked = 0;
  for (const mk::Asset& a : kit_->manifest) {
    if (mk::IsSoundPackLine(a) || !IsPictureName(a.name)) continue;
    int w = 0, h = 0;
    ASSERT_TRUE(a.GetSize("size", &w, &h)) << a.name;
    const std::string bytes = BytesOf(a);
    plat::Picture pic;
    ASSERT_TRUE(plat::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic)) << a.name;
    EXPECT_EQ(pic.width, static_cast<uint32_t>(w)) << a.name;
    EXPECT_EQ(pic.height, static_cast<uint32_t>(h)) << a.name;
    ++checked;
  }
  // At least 201 pictures must be checked, so a manifest that lost its pictures cannot pass.
  EXPECT_GT(checked, 200);
}

// Pins the sizes the game depends on, independently of the generator. The found count makes sure
// each listed name is still in the manifest.
TEST_F(AssetKit, FixedSizesOfTheGame) {
  const std::map<std::string, std::string> fixed = {
      {"d\\BRGAME\\hxdata\\ErrRes\\Error.bmp", "320x240"}, {"data\\imgN\\NR_BASE_00.jpg", "860x430"},
      {"data\\img\\BG00.jpg", "1024x768"},                 {"data\\img\\KP006_000.png", "28x32"},
      {"data\\imgC\\KTP015_000.png", "256x384"},           {"logo.bmp", "800x600"},
      {"data\\imgA\\KIC021_000.png", "227x158"}};
  int found = 0;
  for (const mk::Asset& a : kit_->manifest) {
    if (!fixed.count(a.name)) continue;
    EXPECT_EQ(a.Get("size"), fixed.at(a.name)) << a.name;
    ++found;
  }
  EXPECT_EQ(found, static_cast<int>(fixed.size()));
}

// Sheets whose cells the displays cut by width: enough cells for every glyph code used.
TEST_F(AssetKit, GlyphSheetsHoldEveryCode) {
  // The cell width must match, and whole cells must cover the glyphs needed. For example, a 748x80
  // sheet with 68x80 cells gives 11 * 1 = 11 cells, just enough for Num_S.
  const std::map<std::string, std::pair<int, int>> sheets = {  // cell width, glyphs needed
      {"data\\img\\Num_B.png", {102, 10}},
      {"data\\img\\Num_S.png", {68, 11}},  // the ':::' placeholder is glyph 10
      {"data\\imgN\\NumTS.png", {64, 11}},
      {"data\\img\\HiraB.png", {100, kNameGlyphCount}}};
  int found = 0;
  for (const mk::Asset& a : kit_->manifest) {
    const auto it = sheets.find(a.name);
    if (it == sheets.end()) continue;
    ++found;
    int w = 0, h = 0, cw = 0, ch = 0;
    ASSERT_TRUE(a.GetSize("size", &w, &h) && a.GetSize("cells", &cw, &ch)) << a.name;
    EXPECT_EQ(cw, it->second.first) << a.name;
    EXPECT_GE((w / cw) * (h / ch), it->second.second) << a.name;
  }
  EXPECT_EQ(found, 4);
}

// Walks the frame tree depth first, following siblings in the loop and children by recursion, and
// collects every mesh container of every frame.
void CollectContainers(const plat::Frame* f, std::vector<const plat::MeshContainer*>* out) {
  for (; f; f = f->sibling) {
    for (const plat::MeshContainer* c = f->meshContainer; c; c = c->nextMeshContainer) out->push_back(c);
    CollectContainers(f->firstChild, out);
  }
}

// Every texture a material names must be in data.bin under its mesh's folder. The totals fix the
// kit's shape: 16 meshes, exactly one container without normals (counted per container, not per
// mesh), and five meshes with an animation controller.
TEST_F(AssetKit, MeshesLoadWithTheirTexturesBeside) {
  int meshes = 0, withoutNormals = 0, animated = 0;
  for (const mk::Asset& a : kit_->manifest) {
    if (a.kind != "mesh") continue;
    ++meshes;
    const std::string bytes = BytesOf(a);
    meshtest::Loaded mesh(meshtest::Bytes(bytes));
    ASSERT_FALSE(plat::Failed(mesh.hr)) << a.name << ": " << mesh.error;
    std::vector<const plat::MeshContainer*> containers;
    CollectContainers(mesh.root, &containers);
    ASSERT_FALSE(containers.empty()) << a.name;
    // For "data\MeshN\dasi_normal.x" the last backslash is at index 10, so substr(5, 6) gives
    // "MeshN\". Prefixed to a texture name, that forms its data.bin key.
    const std::string folder = a.name.substr(5, a.name.find_last_of('\\') - 4);  // after "data\"
    for (const plat::MeshContainer* c : containers) {
      if (!(c->meshData.mesh->GetFVF() & plat::FVF_NORMAL)) ++withoutNormals;
      for (const plat::ExtendedMaterial& m : c->materials) {
        if (!m.textureFilename) continue;
        EXPECT_GE(kit_->data.FindIndex((folder + *m.textureFilename).c_str()), 0) << a.name << " names " << *m.textureFilename;
      }
    }
    const std::unique_ptr<plat::AnimationController>& anim = mesh.controller;
    if (anim) {
      ++animated;
      EXPECT_GT(anim->GetNumAnimationSets(), 0u) << a.name;
    }
    if (a.name == "data\\MeshN\\dasi_normal.x") {
      // The poured batter grows from nothing: its first pose has no size.
      ASSERT_TRUE(anim);
      plat::Vector3 scale, move;
      plat::Quaternion turn;
      ASSERT_TRUE(anim->GetAnimationSet(0)->GetSRT(0.0, 0, &scale, &turn, &move));
      EXPECT_LT(scale.x + scale.y + scale.z, 0.01f);
    }
  }
  EXPECT_EQ(meshes, 16);
  EXPECT_EQ(withoutNormals, 1);  // one mesh leaves its normals to the loader
  EXPECT_EQ(animated, 5);        // the batter and the four opening reveals
}

// Reads the little-endian 16-bit tag at byte 20, where it sits when "fmt " follows the 12-byte
// RIFF header and its own 8-byte chunk header. A file of 22 bytes or fewer gives 0.
uint32_t FormatTag(const std::string& wave) {
  // mkassets writes "fmt " as the first chunk.
  return wave.size() > 22 ? static_cast<uint8_t>(wave[20]) | static_cast<uint8_t>(wave[21]) << 8 : 0;
}

// Every planned sound-pack entry and every loose wave file with a "fmt" field is decoded and
// checked against its manifest channel count and rate. The sets collect what was seen, so the kit
// must cover PCM at 8 and 16 bits, both ADPCM tags, both rates, and mono and stereo.
TEST_F(AssetKit, EverySoundDecodesAndEveryFormatIsPresent) {
  std::set<uint32_t> tags, rates, channels, pcmBits;
  std::vector<mk::Asset> waves = kit_->sounds;
  for (const mk::Asset& a : kit_->manifest)
    if (!mk::IsSoundPackLine(a) && a.Has("fmt")) waves.push_back(a);  // the error sound
  for (const mk::Asset& a : waves) {
    // Sound-pack entries are read by their planned index; loose waves are read the way BytesOf
    // serves them.
    const std::string bytes = a.InSoundPack() ? SoundEntry(static_cast<uint32_t>(a.SoundIndex())) : BytesOf(a);
    ASSERT_FALSE(bytes.empty()) << a.name;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    plat::WaveFormat pcm;
    DSWaveData data;
    ASSERT_TRUE(DecodeWave(p, static_cast<uint32_t>(bytes.size()), &pcm, &data)) << a.name;
    EXPECT_EQ(pcm.channels, static_cast<uint16_t>(a.GetInt("ch", 0))) << a.name;
    EXPECT_EQ(pcm.samplesPerSec, static_cast<uint32_t>(a.GetInt("rate", 0))) << a.name;
    // Compressed waves end at their "fact" count, not at the padding of their last block.
    const double frames = static_cast<double>(data.Size()) / pcm.blockAlign;
    EXPECT_NEAR(frames, a.GetReal("len", 0) * pcm.samplesPerSec, 1.0) << a.name;
    const uint32_t tag = FormatTag(bytes);
    tags.insert(tag);
    rates.insert(pcm.samplesPerSec);
    channels.insert(pcm.channels);
    // Bit depths are collected only for PCM.
    if (tag == 1) pcmBits.insert(pcm.bitsPerSample);
    // Each compressed wave must also open in the ACM reader and report a nonzero sample count from
    // its fact chunk.
    if (tag != 1) {
      CWaveReaderACM reader;
      ASSERT_TRUE(reader.Open(p, static_cast<uint32_t>(bytes.size()))) << a.name;
      EXPECT_GT(reader.FactSamples(), 0u) << a.name << " has no fact chunk";
    }
  }
  EXPECT_EQ(tags, (std::set<uint32_t>{1, 2, 0x11}));  // PCM, MS ADPCM, IMA ADPCM
  EXPECT_EQ(rates, (std::set<uint32_t>{22050, 44100}));
  EXPECT_EQ(channels, (std::set<uint32_t>{1, 2}));
  EXPECT_EQ(pcmBits, (std::set<uint32_t>{8, 16}));
}

// The resident module's start-up loads: one sound per id through the id table, and every clip
// of the voice-line table. Either finding a missing or undecodable entry would fail here.
class KitSounds : public soundtest::SoundEnv {
 protected:
  // Copies every sound.bin entry into the environment's pack_ under its index, after the base
  // SetUp, so the engine tables load their sounds from these copies.
  void SetUp() override {
    SoundEnv::SetUp();
    const fs::path path = GameFolder() / "hxdata/sound.bin";
    if (!fs::exists(path)) FAIL() << "the cabinet kit has not been generated in this build (build the cabinet target)";
    ASSERT_TRUE(pack_file_.Open(path.c_str()));
    for (uint32_t i = 0; i < pack_file_.Count(); ++i) {
      DSFILE_DATA view;
      ASSERT_TRUE(pack_file_.GetEntry(i, &view));
      pack_[i].assign(view.data, view.data + view.size);
    }
  }
  CMEMPakFile pack_file_;
};

// Every sound id must end up with a non-empty sound, the voice-line table must load, and a request
// for voice 1 must then succeed.
TEST_F(KitSounds, TheEngineTablesFindASoundAtEveryEntryTheyName) {
  LoadSoundTable(&host_);
  ASSERT_EQ(host_.sounds.size(), static_cast<size_t>(kSoundIdCount));
  for (int id = 0; id < kSoundIdCount; ++id) EXPECT_FALSE(host_.sounds[id].Empty()) << "sound id " << id;
  EXPECT_TRUE(host_.voice.Load()) << "a voice-line clip is missing or does not decode";
  EXPECT_TRUE(RequestVoice(1));
}

// Returns everything the command wrote to stdout, read in 256-byte chunks until fread returns 0.
// If popen fails, the result is empty.
std::string RunForOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST_F(AssetKit, PreMadeQrPicturesReadAsTheirText) {
  // Fails rather than skips when zbarimg is missing.
  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) FAIL() << "zbarimg is not installed (scripts/setup.sh installs zbar-tools)";
  int checked = 0;
  for (const mk::Asset& a : kit_->manifest) {
    if (a.kind != "qr") continue;
    // The path is single-quoted for the shell. With --raw, zbarimg prints the decoded text
    // followed by a newline, hence the added "\n".
    const std::string read = RunForOutput("zbarimg --quiet --raw '" + (Cabinet() / Slashes(a.name)).string() + "' 2>/dev/null");
    EXPECT_EQ(read, a.Get("text") + "\n") << a.name;
    ++checked;
  }
  EXPECT_EQ(checked, 9);
}

// Every line feed must follow a carriage return, and the file must not end with a line feed. The
// count therefore starts at 1 for the final, unterminated line.
TEST_F(AssetKit, RentalListIsPlainCrLfWithoutATrailingBreak) {
  const std::string list = ReadAll(Cabinet() / "usb/rqrdlist.rqr");
  ASSERT_FALSE(list.empty());
  size_t lines = 1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '\n') {
      // A line feed at the very start has nothing before it and fails here.
      EXPECT_GT(i, 0u);
      EXPECT_EQ(list[i - 1], '\r') << "bare line feed at " << i;
      ++lines;
    }
  }
  EXPECT_NE(list.back(), '\n');
  EXPECT_GE(lines, 7u);  // six header lines and at least one entry
}

}  // namespace
