#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/pak_file.h"
#include "engine/file/pak_hook.h"
#include "file_test_support.h"
#include "pak_writer.h"
#include "platform/os/crc32.h"

namespace {

uint32_t Crc(const std::string& text) { return PakCrc32(text.data(), text.size()); }

TEST(Crc32, IsTheStandardReflectedCrcAndChainsAcrossPieces) {
  struct Case { std::string text; uint32_t crc; };
  const Case cases[] = {
      {"123456789", 0xCBF43926u},
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) EXPECT_EQ(Crc(c.text), c.crc) << c.text;

  uint32_t r = plat::Crc32Update(0xFFFFFFFFu, "1234", 4);
  r = plat::Crc32Update(r, "", 0);
  r = plat::Crc32Update(r, "56789", 5);
  EXPECT_EQ(~r, 0xCBF43926u);
}

TEST(NormalizePakName, UpperCasesAsciiTurnsSlashesAndKeepsDoubleByteCharacters) {
  struct Case { std::string in, out; };
  const Case cases[] = {
      {"data/Tex/a.png", "DATA\\TEX\\A.PNG"},
      {"tex\\x.png", "TEX\\X.PNG"},
      {"\x83\x5C" "a.png", "\x83\x5C" "A.PNG"},     // second byte '\' stays
      {"\x83\x61" "b/c", "\x83\x61" "B\\C"},        // lower-case second byte stays
      {"\x83/x", "\x83/X"},                          // '/' as a second byte stays
      {"ab\x83", "AB\x83"},                          // a lone lead byte at the end
      {"0-9_~!", "0-9_~!"},
  };
  for (const Case& c : cases) {
    char out[kPakNameBuffer];
    ASSERT_EQ(NormalizePakName(out, c.in.c_str(), kPakNameBuffer), static_cast<int>(c.out.size())) << c.in;
    EXPECT_EQ(std::string(out), c.out) << c.in;
  }
  char out[kPakNameBuffer];
  EXPECT_EQ(NormalizePakName(out, std::string(259, 'a').c_str(), kPakNameBuffer), 259);
  EXPECT_EQ(NormalizePakName(out, std::string(260, 'a').c_str(), kPakNameBuffer), -1);
  // A double-byte character that would straddle the end does not fit either.
  EXPECT_EQ(NormalizePakName(out, (std::string(258, 'a') + "\x83\x5C").c_str(), kPakNameBuffer), -1);
}

// Little-endian field access on a pack image, for damaging it on purpose.
uint32_t Get(const std::vector<uint8_t>& p, size_t at) {
  uint32_t v;
  std::memcpy(&v, &p[at], 4);
  return v;
}
void Set(std::vector<uint8_t>& p, size_t at, uint32_t v) { std::memcpy(&p[at], &v, 4); }
constexpr size_t kVersion = offsetof(DSPakHeader, version), kCount = offsetof(DSPakHeader, count),
                 kDataOffset = offsetof(DSPakHeader, dataOffset), kDataSize = offsetof(DSPakHeader, dataSize),
                 kDataCrc = offsetof(DSPakHeader, dataCrc), kAllCrc = offsetof(DSPakHeader, allCrc);
constexpr size_t kEntryOffset = offsetof(DSPakEntry, offset), kEntrySize = offsetof(DSPakEntry, size);
size_t EntryAt(size_t i) { return static_cast<size_t>(PakEntryOffset(i)); }

// Recomputes both CRCs so that only the damage under test can fail.
void Reseal(std::vector<uint8_t>& p) {
  const uint64_t count = Get(p, kCount), offset = Get(p, kDataOffset), size = Get(p, kDataSize);
  if (offset + size > p.size() || PakEntryOffset(count) > p.size()) return;
  const DSPakCrcs crcs = ComputePakCrcs(p.data());
  Set(p, kDataCrc, crcs.dataCrc);
  Set(p, kAllCrc, crcs.allCrc);
}

// A data pack written out byte by byte: two entries, "png" under TEX\A.PNG and "wave" under
// SND\<0x83 0x61>B.WAV (a double-byte character with a lower-case second byte), in name-CRC
// order. The CRCs were computed apart from this code, with python3's zlib.crc32.
std::vector<uint8_t> HandMadePack() {
  std::vector<uint8_t> p;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto name = [&](const std::string& text) {
    p.insert(p.end(), text.begin(), text.end());
    p.resize(p.size() + 64 - text.size());
  };
  // magic, version, count, dataOffset, dataSize, dataCrc, allCrc, reserved
  for (uint32_t v : {0x4B505344u, 0u, 2u, 192u, 7u, 0x93A8B8B7u, 0x2FA6E28Du, 0u}) u32(v);
  // name[64], nameCrc, reserved, offset, size
  name("TEX\\A.PNG");
  for (uint32_t v : {0x0C3C96FDu, 0u, 192u, 3u}) u32(v);
  name("SND\\\x83" "aB.WAV");
  for (uint32_t v : {0x914EC45Cu, 0u, 195u, 4u}) u32(v);
  for (char c : std::string("pngwave")) p.push_back(static_cast<uint8_t>(c));
  return p;
}

class PakFileTest : public FileTest {
 protected:
  std::vector<uint8_t> BuildDataPak(const std::vector<std::pair<std::string, std::string>>& entries) {
    dspk::PakWriter writer(dspk::PakWriter::Order::ByNameCrc);
    for (const auto& [name, bytes] : entries) EXPECT_TRUE(writer.Add(name, Bytes(bytes))) << writer.Error();
    auto image = writer.Build();
    EXPECT_TRUE(image.has_value()) << writer.Error();
    return image.value_or(std::vector<uint8_t>{});
  }
  bool OpenBytes(CMEMPakFile& pak, const std::vector<uint8_t>& bytes) {
    return pak.Open(WriteFile("pack.bin", bytes).c_str());
  }
  static std::string Found(const CMEMPakFile& pak, const char* name) {
    DSFILE_DATA view;
    if (!pak.Find(name, &view)) return "<none>";
    return std::string(reinterpret_cast<const char*>(view.data), view.size);
  }

  const std::vector<std::pair<std::string, std::string>> sample_ = {
      {"tex/x.png", "picture"}, {"mesh/Ball.x", "mesh bytes"}, {"empty.bin", ""},
      {"\x83\x5C" "a.png", "kana"}, {"sound/one.wav", "wave"}};
};

TEST_F(PakFileTest, TheReaderAndTheWriterAgreeWithAPackWrittenOutByHand) {
  const std::vector<uint8_t> fixture = HandMadePack();
  ASSERT_EQ(fixture.size(), 199u);

  // The writer makes exactly these bytes from the names as a caller spells them.
  EXPECT_EQ(BuildDataPak({{"snd/\x83" "ab.wav", "wave"}, {"tex/a.png", "png"}}), fixture);

  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, fixture)) << pak.Failure();
  EXPECT_EQ(pak.Count(), 2u);
  struct Case { const char* name; const char* bytes; };
  const Case cases[] = {
      {"TEX\\A.PNG", "png"}, {"tex/a.png", "png"},
      {"SND\\\x83" "aB.WAV", "wave"}, {"snd/\x83" "ab.Wav", "wave"},
      {"SND\\\x83" "AB.WAV", "<none>"},  // the second byte keeps its case
  };
  for (const Case& c : cases) EXPECT_EQ(Found(pak, c.name), c.bytes) << c.name;

  std::string error;
  const auto listing = dspk::ReadPak(fixture, &error);
  ASSERT_TRUE(listing) << error;
  ASSERT_EQ(listing->items.size(), 2u);
  EXPECT_EQ(listing->items[0].name, "TEX\\A.PNG");
  EXPECT_EQ(listing->items[0].nameCrc, 0x0C3C96FDu);
  EXPECT_EQ(listing->items[1].name, "SND\\\x83" "aB.WAV");
  EXPECT_EQ(listing->items[1].offset, 195u);
  EXPECT_EQ(listing->items[1].size, 4u);
}

TEST_F(PakFileTest, AnEmptyPackIsItsHeaderAlone) {
  // No entries, an empty data block at 32, and both CRCs those of no bytes.
  const std::vector<uint8_t> fixture = {'D', 'S', 'P', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0,
                                        0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0};
  EXPECT_EQ(BuildDataPak({}), fixture);
  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, fixture)) << pak.Failure();
  EXPECT_EQ(pak.Count(), 0u);
  EXPECT_EQ(pak.FindIndex("a"), -1);
}

TEST_F(PakFileTest, OpensAWrittenPackAndFindsEveryEntryByNormalisedName) {
  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, BuildDataPak(sample_)));
  EXPECT_EQ(pak.Count(), 5u);
  struct Case { const char* name; const char* bytes; };
  const Case cases[] = {
      {"tex/x.png", "picture"}, {"TEX\\X.PNG", "picture"}, {"Tex\\x.Png", "picture"},
      {"mesh\\ball.x", "mesh bytes"}, {"empty.bin", ""}, {"\x83\x5C" "A.png", "kana"},
      {"tex\\y.png", "<none>"}, {"tex", "<none>"}, {"\x83\x5C" "a.pnG", "kana"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(pak, c.name), c.bytes) << c.name;
  EXPECT_EQ(pak.FindIndex(nullptr), -1);
  EXPECT_EQ(pak.FindIndex(""), -1);
  EXPECT_EQ(pak.FindIndex(std::string(259, 'A').c_str()), -1);
  EXPECT_EQ(pak.FindIndex(std::string(400, 'A').c_str()), -1) << "too long for the buffer: not found";

  DSFILE_DATA view;
  EXPECT_FALSE(pak.GetEntry(5, &view));
  pak.Close();
  EXPECT_FALSE(pak.IsOpen());
  EXPECT_EQ(pak.FindIndex("tex\\x.png"), -1);
  EXPECT_FALSE(pak.GetEntry(0, &view));
}

TEST_F(PakFileTest, AnIndexedPackKeepsItsOrder) {
  dspk::PakWriter writer(dspk::PakWriter::Order::ByIndex);
  ASSERT_TRUE(writer.Put(2, "c.wav", Bytes("third")));
  ASSERT_TRUE(writer.Add("a.wav", Bytes("first")));
  ASSERT_TRUE(writer.Add("b.wav", Bytes("second")));
  auto image = writer.Build();
  ASSERT_TRUE(image);
  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, *image));
  const char* expected[] = {"first", "second", "third"};
  for (uint32_t i = 0; i < 3; ++i) {
    DSFILE_DATA view;
    ASSERT_TRUE(pak.GetEntry(i, &view));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data), view.size), expected[i]);
  }
}

TEST_F(PakFileTest, DamagedPacksAreRefusedAndLeftClosed) {
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  struct Case { const char* what; Damage damage; const char* failure; };
  const Case cases[] = {
      {"magic", [](auto& p) { p[0] = 'X'; Reseal(p); }, "bad magic"},
      {"version", [](auto& p) { Set(p, kVersion, 1); Reseal(p); }, "unknown version"},
      {"empty file", [](auto& p) { p.clear(); }, "empty"},
      {"shorter than the header", [](auto& p) { p.resize(31); }, "too short for a pack header"},
      {"data block overlapping the directory", [](auto& p) { Set(p, kDataOffset, Get(p, kDataOffset) - 1); Reseal(p); },
       "directory runs into the data"},
      {"data block past the end", [](auto& p) { p.pop_back(); }, "too short for its data"},
      {"count whose directory size wraps", [](auto& p) { Set(p, kCount, 0x03333334u); }, "directory runs into the data"},
      {"data size whose end wraps", [](auto& p) { Set(p, kDataSize, 0xFFFFFFFFu); }, "too short for its data"},
      {"data offset whose end wraps", [](auto& p) { Set(p, kDataOffset, 0xFFFFFF00u); }, "too short for its data"},
      {"flipped data byte", [](auto& p) { p.back() ^= 0x01; }, "data CRC mismatch"},
      {"flipped directory byte (data CRC still right)", [](auto& p) { p[EntryAt(1) + 3] ^= 0x20; }, "directory CRC mismatch"},
      {"flipped directory CRC", [](auto& p) { p[kAllCrc] ^= 0x80; }, "directory CRC mismatch"},
  };
  const std::vector<uint8_t> good = BuildDataPak(sample_);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    CMEMPakFile pak;
    EXPECT_FALSE(OpenBytes(pak, bytes)) << c.what;
    EXPECT_FALSE(pak.IsOpen()) << c.what;
    EXPECT_STREQ(pak.Failure(), c.failure) << c.what;
    std::string error;
    EXPECT_FALSE(dspk::ReadPak(bytes, &error)) << c.what << ": the writer's listing takes it";
  }
  CMEMPakFile pak;
  EXPECT_FALSE(pak.Open(PathOf("missing.bin").c_str()));
  EXPECT_STREQ(pak.Failure(), "missing");
  EXPECT_FALSE(pak.Open(""));
  EXPECT_FALSE(pak.Open(nullptr));
  ASSERT_TRUE(OpenBytes(pak, good));
  EXPECT_EQ(pak.Failure(), nullptr);
  EXPECT_FALSE(pak.Open(PathOf("missing.bin").c_str())) << "a failed open closes the pack held before";
  EXPECT_FALSE(pak.IsOpen());
}

TEST_F(PakFileTest, AnEntryOutsideTheFileIsNotFound) {
  std::vector<uint8_t> bytes = BuildDataPak({{"a.bin", "aaaa"}, {"b.bin", "bbbb"}, {"c.bin", "cccc"}});
  CMEMPakFile probe;
  ASSERT_TRUE(OpenBytes(probe, bytes));
  const size_t a = EntryAt(static_cast<size_t>(probe.FindIndex("a.bin")));
  const size_t b = EntryAt(static_cast<size_t>(probe.FindIndex("b.bin")));
  probe.Close();
  Set(bytes, a + kEntryOffset, static_cast<uint32_t>(bytes.size()) - 2);  // runs two bytes past the end
  Set(bytes, b + kEntryOffset, 0xFFFFFFF0u);                              // offset + size wraps in 32 bits
  Set(bytes, b + kEntrySize, 0x20u);
  Reseal(bytes);

  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, bytes));
  EXPECT_EQ(Found(pak, "a.bin"), "<none>");
  EXPECT_EQ(Found(pak, "b.bin"), "<none>");
  EXPECT_EQ(Found(pak, "c.bin"), "cccc");
}

// Two names with one CRC-32: found apart by their text within their run of equal CRCs.
const std::string kTwinA = "TEX\\UEJGTCUO.PNG";
const std::string kTwinB = "TEX\\IIWUCOUP.PNG";

TEST_F(PakFileTest, NamesSharingACrcAreToldApartWithinTheirRun) {
  ASSERT_EQ(Crc(kTwinA), Crc(kTwinB));
  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, BuildDataPak({{kTwinA, "first twin"}, {kTwinB, "second twin"}, {"other", "x"}})));
  EXPECT_EQ(Found(pak, kTwinA.c_str()), "first twin");
  EXPECT_EQ(Found(pak, kTwinB.c_str()), "second twin");

  // A name whose CRC matches but whose text is not in the run is not found.
  ASSERT_TRUE(OpenBytes(pak, BuildDataPak({{kTwinA, "only"}, {"other", "x"}})));
  EXPECT_EQ(Found(pak, kTwinB.c_str()), "<none>");
  EXPECT_EQ(Found(pak, kTwinA.c_str()), "only");
}

TEST_F(PakFileTest, TheRunEndsAtTheFirstEntryWithAnotherCrc) {
  // Directory made by hand: twin A, an unrelated entry, then twin B out of its run.
  std::vector<uint8_t> bytes = BuildDataPak({{kTwinA, "A"}, {kTwinB, "B"}, {"OTHER", "O"}});
  CMEMPakFile probe;
  ASSERT_TRUE(OpenBytes(probe, bytes));
  const int a = probe.FindIndex(kTwinA.c_str()), b = probe.FindIndex(kTwinB.c_str()), o = probe.FindIndex("OTHER");
  probe.Close();
  DSPakEntry entries[3];
  for (int i = 0; i < 3; ++i) std::memcpy(&entries[i], &bytes[EntryAt(static_cast<size_t>(i))], sizeof(DSPakEntry));
  const int order[] = {a, o, b};
  for (int i = 0; i < 3; ++i) std::memcpy(&bytes[EntryAt(static_cast<size_t>(i))], &entries[order[i]], sizeof(DSPakEntry));
  Reseal(bytes);

  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, bytes));
  EXPECT_EQ(Found(pak, kTwinA.c_str()), "A");
  EXPECT_EQ(Found(pak, "OTHER"), "O");
  EXPECT_EQ(Found(pak, kTwinB.c_str()), "<none>");
}

TEST_F(PakFileTest, TheHookServesPathsUnderDataFromTheDataPack) {
  CMEMPakFile pak;
  ASSERT_TRUE(OpenBytes(pak, BuildDataPak({{"tex/x.png", "X"}, {"\x83\x5C\\y.png", "Y"}})));
  EXPECT_EQ(OpenPakData(nullptr, ".\\data\\tex\\x.png"), nullptr) << "no pack: nothing served";

  struct Case { const char* path; const char* bytes; };
  const Case cases[] = {
      {".\\data\\tex\\x.png", "X"},
      {".\\DATA\\TEX\\X.PNG", "X"},
      {"data\\tex\\x.png", "X"},
      {"data\\tex/x.png", "X"},
      {"Data\\\x83\x5C\\y.png", "Y"},
      {"data/tex/x.png", nullptr},          // the first folder is found by its '\'
      {"hxdata\\tex\\x.png", nullptr},
      {".\\hxdata\\data.bin", nullptr},
      {"data\\tex\\missing.png", nullptr},
      {"database\\tex\\x.png", nullptr},
      {"dat\\tex\\x.png", nullptr},
      {"data\\", nullptr},
      {"\\data\\tex\\x.png", nullptr},
      {".", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DSFILE_DATA> view(OpenPakData(&pak, c.path));
    const char* label = c.path ? c.path : "(null)";
    if (!c.bytes) {
      EXPECT_EQ(view, nullptr) << label;
      continue;
    }
    ASSERT_NE(view, nullptr) << label;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->data), view->size), c.bytes) << label;
    view->Release();
    EXPECT_EQ(view->data, nullptr);
  }
  // A one-character path is not skipped past its end.
  std::unique_ptr<char[]> dot(new char[2]{'.', '\0'});
  EXPECT_EQ(OpenPakData(&pak, dot.get()), nullptr);
}

}  // namespace
