// TGA pictures of every kind the format defines, each made from the format's definition with the
// picture it means (tests/fixtures/pictures/tga, make.py there; cases.txt lists them): every one
// decodes to exactly that picture, refuses to decode when cut anywhere before the end of its
// pixel data, and decodes when only its extension area and footer are cut off. The kinds the
// format does not define, and damaged ones, are refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/os/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kFolder = std::string(BRG_SOURCE_DIR) + "/tests/fixtures/pictures/tga/";

// A picture that decodes: NAME.tga shows NAME.argb; cut before `pixelDataEnd` it is refused,
// cut at or after it, it shows CUT.argb (the picture without its footer's attributes type).
struct DecodedCase {
  std::string name;
  uint32_t width = 0, height = 0;
  size_t pixelDataEnd = 0;
  std::string cut;
};

// A file that is refused; `isTga`: its header alone is a TGA's of width x height.
struct RefusedCase {
  std::string name;
  uint32_t width = 0, height = 0;
  bool isTga = false;
};

struct Manifest {
  std::vector<DecodedCase> decoded;
  std::vector<RefusedCase> refused;
};

Manifest ReadManifest() {
  Manifest m;
  std::ifstream in(kFolder + "cases.txt");
  if (!in) {
    ADD_FAILURE() << "no " << kFolder << "cases.txt (make.py there writes it)";
    return m;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "picture") {
      DecodedCase c;
      fields >> c.name >> c.width >> c.height >> c.pixelDataEnd >> c.cut;
      if (fields) m.decoded.push_back(c);
      else ADD_FAILURE() << "cases.txt: a picture line short of its fields: " << line;
    } else if (kind == "refused") {
      RefusedCase c;
      std::string header;
      fields >> c.name >> c.width >> c.height >> header;
      c.isTga = header == "tga";
      if (fields && (header == "tga" || header == "none")) m.refused.push_back(c);
      else ADD_FAILURE() << "cases.txt: a refused line not of its form: " << line;
    } else {
      ADD_FAILURE() << "cases.txt: a line of no known kind: " << line;
    }
  }
  // Not a count to hold to: only a guard against a manifest that lost its lines.
  EXPECT_FALSE(m.decoded.empty()) << "cases.txt lists no picture";
  EXPECT_FALSE(m.refused.empty()) << "cases.txt lists no refused file";
  return m;
}

Bytes FileBytes(const std::string& file) {
  auto bytes = plat::ReadFileBytes(kFolder + file);
  if (!bytes) ADD_FAILURE() << "no fixture " << kFolder << file << " (make.py there writes it)";
  return bytes.value_or(Bytes{});
}

// NAME.argb: little-endian 0xAARRGGBB words.
std::vector<uint32_t> Expected(const std::string& name) {
  const Bytes b = FileBytes(name + ".argb");
  std::vector<uint32_t> words(b.size() / 4);
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
  return words;
}

std::string Hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

// "" when `got` is width x height and shows `want`; else what differs first.
std::string Difference(const plat::Picture& got, const DecodedCase& c, const std::vector<uint32_t>& want) {
  std::ostringstream s;
  if (got.width != c.width || got.height != c.height || got.argb.size() != want.size()) {
    s << "decoded to " << got.width << " x " << got.height << " (" << got.argb.size() << " pixels), not " << c.width
      << " x " << c.height << " (" << want.size() << ")";
    return s.str();
  }
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (got.argb[i] != want[i] && differing++ == 0) first = i;
  if (differing == 0) return "";
  s << "pixel (" << first % c.width << ", " << first / c.width << ") is " << Hex(got.argb[first]) << ", not "
    << Hex(want[first]) << " (" << differing << " of " << want.size() << " pixels differ)";
  return s.str();
}

Bytes FirstBytes(const Bytes& bytes, size_t n) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

TEST(TgaDecode, EveryKindShowsThePictureItMeans) {
  for (const DecodedCase& c : ReadManifest().decoded) {
    const Bytes tga = FileBytes(c.name + ".tga");
    plat::PictureInfo info;
    const bool isTga = plat::GetPictureInfo(tga.data(), tga.size(), info);
    EXPECT_TRUE(isTga) << c.name << ": its header is no TGA's";
    if (isTga) {
      EXPECT_EQ(info.format, plat::PictureFormat::Tga) << c.name;
      EXPECT_EQ(info.width, c.width) << c.name;
      EXPECT_EQ(info.height, c.height) << c.name;
    }
    plat::Picture out;
    if (!plat::DecodePicture(tga.data(), tga.size(), out)) {
      ADD_FAILURE() << c.name << ": refused";
      continue;
    }
    const std::string difference = Difference(out, c, Expected(c.name));
    EXPECT_TRUE(difference.empty()) << c.name << ": " << difference;
  }
}

// Damaged files and kinds the format does not define: refused, and no picture left behind,
// even in a Picture that held one.
TEST(TgaDecode, RefusesKindsTheFormatDoesNotDefineAndDamagedOnes) {
  for (const RefusedCase& c : ReadManifest().refused) {
    const Bytes tga = FileBytes(c.name + ".tga");
    plat::PictureInfo info;
    const bool isTga = plat::GetPictureInfo(tga.data(), tga.size(), info);
    EXPECT_EQ(isTga, c.isTga) << c.name
                              << (c.isTga ? ": its header is a TGA's, read as none" : ": no TGA at all, read as one");
    if (isTga && c.isTga) {
      EXPECT_EQ(info.format, plat::PictureFormat::Tga) << c.name;
      EXPECT_EQ(info.width, c.width) << c.name;
      EXPECT_EQ(info.height, c.height) << c.name;
    }
    plat::Picture out;
    out.width = out.height = 1;
    out.argb = {0xFF123456u};
    EXPECT_FALSE(plat::DecodePicture(tga.data(), tga.size(), out)) << c.name << ": decoded";
    EXPECT_TRUE(out.argb.empty()) << c.name << ": a refusal left pixels behind";
  }
}

// A copy broken off part-way: every cut before the end of the pixel data (in the header, the id
// field, the colour map, the pixels or a packet) is refused; what follows the pixel data may
// be lost, and the picture then reads as one without a footer.
TEST(TgaDecode, CutBeforeThePixelDataEndsIsRefusedAfterItDecodes) {
  for (const DecodedCase& c : ReadManifest().decoded) {
    const Bytes tga = FileBytes(c.name + ".tga");
    if (c.pixelDataEnd > tga.size()) {
      ADD_FAILURE() << c.name << ": its pixel data ends at " << c.pixelDataEnd << ", past its " << tga.size()
                    << " bytes";
      continue;
    }
    const std::vector<uint32_t> cutPicture = Expected(c.cut);
    size_t decodedCuts = 0, firstDecoded = 0, wrongCuts = 0, firstWrong = 0;
    std::string wrong;
    for (size_t n = 0; n < tga.size(); ++n) {
      const Bytes cut = FirstBytes(tga, n);
      plat::Picture out;
      const bool decoded = plat::DecodePicture(cut.data(), cut.size(), out);
      if (n < c.pixelDataEnd) {
        if ((decoded || !out.argb.empty()) && decodedCuts++ == 0) firstDecoded = n;
        continue;
      }
      const std::string difference = decoded ? Difference(out, c, cutPicture) : "refused";
      if (!difference.empty() && wrongCuts++ == 0) {
        firstWrong = n;
        wrong = difference;
      }
    }
    EXPECT_EQ(decodedCuts, 0u) << c.name << ": cut at " << firstDecoded << " of " << tga.size()
                               << " bytes, before the end of its pixel data at " << c.pixelDataEnd
                               << ", it decoded (" << decodedCuts << " such cuts)";
    EXPECT_EQ(wrongCuts, 0u) << c.name << ": cut at " << firstWrong << " of " << tga.size()
                             << " bytes, after its pixel data: " << wrong << " (" << wrongCuts << " such cuts)";
  }
}

}  // namespace
