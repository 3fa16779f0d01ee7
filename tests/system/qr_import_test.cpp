#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/texture/texture_loader.h"
#include "qr_test_support.h"
#include "system/qr/qr_import.h"
#include "system/qr/rental_qrcode.h"
#include "tests/support/picture_files.h"

namespace {

namespace fs = std::filesystem;
using qrtest::PlainList;
using qrtest::ReadText;
using qrtest::WriteText;
using qrtest::PngOf;
using qrtest::BmpOf;
using qrtest::PicOf;

// A small picture whose bytes say which one it is.
std::string Picture(const std::string& tag) { return BmpOf(16, 16) + tag; }

class QrImportTest : public qrtest::CabinetTest {
 protected:
  // The stored list as a reader sees it.
  uint32_t StoredEntries() {
    CRentalQrList list;
    list.Open();
    return list.GetEntryCount();
  }
  uint32_t StoredLineCountField() {
    const std::string raw = ReadText(Media() / "rqrdlist.rqr");
    return raw.size() < 8 ? 0xFFFFFFFF : static_cast<uint8_t>(raw[4]) | static_cast<uint8_t>(raw[5]) << 8;
  }
  RentalQrcode qr_;
};

// What the scan makes of one list on drive d:.
TEST_F(QrImportTest, ListsOnADrive) {
  const std::string longLine(kMaxQrListLine + 1, 'x');
  // A long line as the CID, which no code carries, so that only the line's length decides.
  auto withCid = [](const std::string& cid) { return cid + PlainList({"a", "b"}).substr(std::string("CID-0042").size()); };
  struct Case {
    const char* what;
    std::string text;
    bool imported;
    uint32_t entries;
  } cases[] = {
      {"CR LF, last line without its end", PlainList({"a", "b", "c"}), true, 3},
      {"CR LF, last line with its end", PlainList({"a", "b", "c"}) + "\r\n", true, 3},
      {"bare LF", PlainList({"a", "b", "c"}, "1234", "\n") + "\n", true, 3},
      {"header only", PlainList({}), true, 0},
      {"five lines", "CID\r\n1\r\n2\r\n3\r\n4\r\n", false, 0},
      {"a line too long", withCid(longLine), false, 0},
      {"the longest line", withCid(longLine.substr(1)), true, 2},
  };
  for (const Case& c : cases) {
    fs::remove(Media() / "rqrdlist.rqr");
    const fs::path drive = Drive('d');
    WriteText(drive / "rqrdlist.rqr", c.text);
    uint32_t count = 99;
    EXPECT_EQ(qr_.ImportFromDrives(count), c.imported) << c.what;
    EXPECT_EQ(count, c.entries) << c.what;
    EXPECT_EQ(StoredEntries(), c.entries) << c.what;
    EXPECT_EQ(fs::exists(drive / "rqrdlist.rqr"), !c.imported) << c.what;
    EXPECT_EQ(fs::exists(Media() / "rqrdlist.rqr"), c.imported) << c.what;
    if (c.imported) {
      EXPECT_EQ(StoredLineCountField(), c.entries + 6) << c.what;
    }
    EXPECT_FALSE(fs::exists(Media() / "rqrdlist.rqr.new")) << c.what;
    fs::remove_all(drive);
  }
}

TEST_F(QrImportTest, RefusedListKeepsTheStoredOne) {
  Drive('d');
  WriteText(root_ / "drive_d" / "rqrdlist.rqr", PlainList({"old"}));
  uint32_t count = 0;
  ASSERT_TRUE(qr_.ImportFromDrives(count));
  const std::string stored = ReadText(Media() / "rqrdlist.rqr");

  // Too large, not a regular file, a symbolic link to a good list: all ignored.
  const fs::path e = Drive('e');
  WriteText(e / "rqrdlist.rqr", PlainList({std::string(kMaxQrListLine, 'y')}) +
                                    std::string(kMaxQrListBytes, '\n'));
  const fs::path f = Drive('f');
  fs::create_directory(f / "rqrdlist.rqr");
  const fs::path g = Drive('g');
  WriteText(root_ / "elsewhere.rqr", PlainList({"linked"}));
  fs::create_symlink(root_ / "elsewhere.rqr", g / "rqrdlist.rqr");

  EXPECT_FALSE(qr_.ImportFromDrives(count));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ReadText(Media() / "rqrdlist.rqr"), stored);
  EXPECT_TRUE(fs::exists(e / "rqrdlist.rqr"));
  EXPECT_TRUE(fs::is_symlink(g / "rqrdlist.rqr"));
  EXPECT_TRUE(fs::exists(root_ / "elsewhere.rqr"));

  // The new list cannot be written: the stored list and the drive's list stay as they were.
  const fs::path h = Drive('h');
  WriteText(h / "rqrdlist.rqr", PlainList({"new", "list"}));
  fs::create_directory(Media() / "rqrdlist.rqr.new");
  EXPECT_FALSE(qr_.ImportFromDrives(count));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ReadText(Media() / "rqrdlist.rqr"), stored);
  EXPECT_TRUE(fs::exists(h / "rqrdlist.rqr"));
}

TEST_F(QrImportTest, LaterDriveReplacesEarlierOne) {
  const fs::path d = Drive('d');
  const fs::path f = Drive('f');
  WriteText(d / "rqrdlist.rqr", PlainList({"from d"}));
  WriteText(f / "rqrdlist.rqr", PlainList({"from f", "two"}));
  uint32_t count = 0;
  EXPECT_TRUE(qr_.ImportFromDrives(count));
  EXPECT_EQ(count, 2u);
  EXPECT_FALSE(fs::exists(d / "rqrdlist.rqr"));
  EXPECT_FALSE(fs::exists(f / "rqrdlist.rqr"));
  EXPECT_EQ(qr_.List().BuildPayload(0), "https://a.example/q?id=https://b.example/r&code=from f");
  EXPECT_STREQ(qr_.GetCid(), "CID-0042");

  // A scan without lists keeps what is stored and reports nothing new.
  RentalQrcode later;
  EXPECT_FALSE(later.ImportFromDrives(count));
  EXPECT_EQ(count, 2u);
}

// A list that stays on a write-protected drive is found again at the next start; being the
// list already stored, it is not new, so the issued codes are not handed out again.
TEST_F(QrImportTest, ListLeftOnAReadOnlyDriveIsNotNewTwice) {
  const fs::path d = Drive('d');
  const fs::path file = d / "rqrdlist.rqr";
  WriteText(file, PlainList({"a", "b"}));
  bool viaAttribute = false;
  if (::geteuid() != 0) {
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    viaAttribute = std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0;
    if (!viaAttribute) FAIL() << "cannot write-protect a file here: as root only chattr +i can, and it failed";
  }
  uint32_t count = 0;
  const bool first = qr_.ImportFromDrives(count);
  const bool stayed = fs::exists(file);
  RentalQrcode nextStart;
  uint32_t again = 0;
  const bool second = nextStart.ImportFromDrives(again);
  if (viaAttribute)
    std::system(("chattr -i '" + file.string() + "'").c_str());
  else
    fs::permissions(d, fs::perms::owner_all);

  EXPECT_TRUE(first);
  EXPECT_EQ(count, 2u);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(second);
  EXPECT_EQ(again, 2u);
}

TEST_F(QrImportTest, CampaignPictures) {
  const fs::path d = Drive('d');
  WriteText(d / "campaign01.bmp", Picture("first"));
  WriteText(d / "CAMPAIGN02.BMP", Picture("second"));  // names match without regard to case
  WriteText(Media() / "CAMPAIGN" / "campaign01.bmp", "old");
  uint32_t count = 0;
  qr_.ImportFromDrives(count);
  EXPECT_EQ(ReadText(Media() / "CAMPAIGN" / "campaign01.bmp"), Picture("first"));
  EXPECT_EQ(ReadText(Media() / "CAMPAIGN" / "campaign02.bmp"), Picture("second"));
  EXPECT_FALSE(fs::exists(d / "campaign01.bmp"));
  EXPECT_FALSE(fs::exists(d / "CAMPAIGN02.BMP"));

  // A read-only picture in its place is replaced all the same.
  fs::permissions(Media() / "CAMPAIGN" / "campaign01.bmp", fs::perms::owner_read);
  WriteText(d / "campaign01.bmp", Picture("third"));
  qr_.ImportFromDrives(count);
  EXPECT_EQ(ReadText(Media() / "CAMPAIGN" / "campaign01.bmp"), Picture("third"));
  EXPECT_FALSE(fs::exists(d / "campaign01.bmp"));
}

TEST_F(QrImportTest, RefusedCampaignPicturesChangeNothing) {
  const fs::path d = Drive('d');
  WriteText(Media() / "CAMPAIGN" / "campaign01.bmp", "old");
  // A picture that does not decode.
  qr_.SetPictureCheck([](const std::vector<uint8_t>& bytes) { return bytes.size() > 2 && bytes[0] == 'B'; });
  WriteText(d / "campaign01.bmp", "not a picture");
  uint32_t count = 0;
  qr_.ImportFromDrives(count);
  EXPECT_EQ(ReadText(Media() / "CAMPAIGN" / "campaign01.bmp"), "old");
  EXPECT_TRUE(fs::exists(d / "campaign01.bmp"));
  // Too large, or a link.
  WriteText(d / "campaign01.bmp", Picture(std::string(kMaxCampaignBytes, '\0')));
  WriteText(root_ / "pic.bmp", Picture("linked"));
  fs::create_symlink(root_ / "pic.bmp", d / "campaign02.bmp");
  qr_.ImportFromDrives(count);
  EXPECT_EQ(ReadText(Media() / "CAMPAIGN" / "campaign01.bmp"), "old");
  EXPECT_FALSE(fs::exists(Media() / "CAMPAIGN" / "campaign02.bmp"));
  EXPECT_TRUE(fs::exists(root_ / "pic.bmp"));
  // Without the CAMPAIGN folder the copy fails and the picture stays on the drive.
  fs::remove_all(Media() / "CAMPAIGN");
  fs::remove(d / "campaign02.bmp");
  WriteText(d / "campaign02.bmp", Picture("good"));
  qr_.ImportFromDrives(count);
  EXPECT_TRUE(fs::exists(d / "campaign02.bmp"));
  EXPECT_FALSE(fs::exists(Media() / "CAMPAIGN"));
}

// The title makes a level-M code of each entry's payload (the prefixes and their texts, then
// the entry with each "<br>" a line feed). A list with a payload no code holds is refused whole:
// stored, the title would fail on that entry at every start and never reach the ones after it.
TEST_F(QrImportTest, ListWithAPayloadNoCodeHoldsIsRefused) {
  const size_t prefix = std::string("https://a.example/q?id=https://b.example/r&code=").size();
  const size_t room = 2331 - prefix;  // what a version 40 symbol at level M holds, less the prefix
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    bool imported;
  } cases[] = {
      {"payloads of up to 2,331 bytes", {"a", std::string(room, 'x'), "c"}, true},
      {"a tag counted as its line feed", {std::string(room - 1, 'x') + "<br>"}, true},
      {"a payload of 2,332 bytes", {"a", std::string(room + 1, 'x'), "c"}, false},
      {"an entry of 2,900 bytes before good ones", {"a", std::string(2900, 'x'), "c", "d"}, false},
  };
  const std::vector<uint8_t> stored = MakeStoredQrList(1234, 7, qrtest::Bytes(PlainList({"old"})));
  const std::string old(stored.begin(), stored.end());
  for (const Case& c : cases) {
    WriteText(Media() / "rqrdlist.rqr", old);
    const fs::path d = Drive('d');
    WriteText(d / "rqrdlist.rqr", PlainList(c.entries));
    uint32_t count = 0;
    EXPECT_EQ(qr_.ImportFromDrives(count), c.imported) << c.what;
    EXPECT_EQ(fs::exists(d / "rqrdlist.rqr"), !c.imported) << c.what;
    if (c.imported) {
      EXPECT_EQ(count, c.entries.size()) << c.what;
      for (uint32_t i = 0; i < count; ++i) {
        RENTAL_QRImageObj image;
        EXPECT_TRUE(qr_.MakeQrImage(i, image)) << c.what << ", entry " << i;
      }
    } else {
      EXPECT_EQ(count, 1u) << c.what;
      EXPECT_TRUE(ReadText(Media() / "rqrdlist.rqr") == old) << c.what << ": the stored list changed";
    }
    EXPECT_FALSE(fs::exists(Media() / "rqrdlist.rqr.new")) << c.what;
    fs::remove_all(d);
  }
}

// The title shows a campaign picture at its own size, centred, and cuts what lies beyond the
// screen: pictures up to 2048 x 2048 are taken in, a monitor's own size among them. A larger
// one is refused from its header (decoding an 8192 x 8192 picture takes gigabytes at every
// start), with one line on stderr that names the drive's file, its size and the limit (also
// for a header larger than any picture the loaders decode); the old picture stays, and the
// drive's copy too.
TEST_F(QrImportTest, CampaignPicturesUpTo2048ASideAreTakenIn) {
  qr_.SetPictureCheck([](const std::vector<uint8_t>&) { return true; });  // every picture decodes
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // null: taken in
  } cases[] = {
      {"PNG of 9000 x 9000", PngOf(9000, 9000), "9000 x 9000 pixels, over the limit of 2048 x 2048"},
      {"BMP of 600 x 65000", BmpOf(600, 65000), "600 x 65000 pixels, over the limit of 2048 x 2048"},
      {"run-length PIC of 9000 x 9000", PicOf(9000, 9000), "9000 x 9000 pixels, over the limit of 2048 x 2048"},
      {"PNG of 8192 x 8192", PngOf(8192, 8192), "8192 x 8192 pixels, over the limit of 2048 x 2048"},
      {"run-length PIC of 8192 x 8192", PicOf(8192, 8192), "8192 x 8192 pixels, over the limit of 2048 x 2048"},
      {"PNG one column wider than 2048", PngOf(2049, 768), "2049 x 768 pixels, over the limit of 2048 x 2048"},
      {"BMP one row higher than 2048", BmpOf(600, 2049), "600 x 2049 pixels, over the limit of 2048 x 2048"},
      {"PIC one row higher than 2048", PicOf(1024, 2049), "1024 x 2049 pixels, over the limit of 2048 x 2048"},
      {"PNG of 1280 x 1024", PngOf(1280, 1024), nullptr},
      {"PNG of 1920 x 1080", PngOf(1920, 1080), nullptr},
      {"BMP of 600 x 800", BmpOf(600, 800), nullptr},
      {"PNG of 2048 x 2048", PngOf(2048, 2048), nullptr},
      {"BMP of the screen's size", BmpOf(1024, 768), nullptr},
      {"PIC of 640 x 328", PicOf(640, 328), nullptr},
  };
  const fs::path stored = Media() / "CAMPAIGN" / "campaign02.bmp";
  for (const Case& c : cases) {
    WriteText(stored, "old");
    const fs::path d = Drive('d');
    WriteText(d / "campaign02.bmp", c.bytes);
    uint32_t count = 0;
    testing::internal::CaptureStderr();
    qr_.ImportFromDrives(count);
    const std::string err = testing::internal::GetCapturedStderr();
    const bool imported = c.refusal == nullptr;
    EXPECT_EQ(ReadText(stored) == c.bytes, imported) << c.what;
    EXPECT_EQ(ReadText(stored) == "old", !imported) << c.what;
    EXPECT_EQ(fs::exists(d / "campaign02.bmp"), !imported) << c.what;
    EXPECT_FALSE(fs::exists(Media() / "CAMPAIGN" / "campaign02.bmp.new")) << c.what;
    if (imported) {
      EXPECT_EQ(err, "") << c.what;
    } else {
      EXPECT_EQ(err, std::string("d:\\campaign02.bmp: not taken in: ") + c.refusal +
                         "; it stays on the drive and the stored one stays in use\n")
          << c.what;
    }
    fs::remove_all(d);
  }
}

// Every campaign picture a drive offers and the import does not take gives one line on
// stderr naming the drive's file and what was wrong.
TEST_F(QrImportTest, RefusedCampaignPictureSaysWhy) {
  qr_.SetPictureCheck([](const std::vector<uint8_t>& bytes) { return bytes.size() > 2 && bytes[0] == 'B'; });
  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"no picture", "just text", "not a BMP, JPEG, PNG or TGA picture"},
      {"an empty file", "", "not a BMP, JPEG, PNG or TGA picture"},
      {"a PNG that does not decode", PngOf(16, 16), "damaged, or a kind of picture the cabinet does not decode"},
  };
  for (const auto& c : cases) {
    WriteText(Media() / "CAMPAIGN" / "campaign01.bmp", "old");
    const fs::path d = Drive('e');
    WriteText(d / "campaign01.bmp", c.bytes);
    uint32_t count = 0;
    testing::internal::CaptureStderr();
    qr_.ImportFromDrives(count);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("e:\\campaign01.bmp: not taken in: ") + c.why +
                  "; it stays on the drive and the stored one stays in use\n")
        << c.what;
    EXPECT_EQ(ReadText(Media() / "CAMPAIGN" / "campaign01.bmp"), "old") << c.what;
    EXPECT_TRUE(fs::exists(d / "campaign01.bmp")) << c.what;
    fs::remove_all(d);
  }
  // A picture that cannot be stored (no CAMPAIGN folder) says so.
  fs::remove_all(Media() / "CAMPAIGN");
  const fs::path d = Drive('f');
  WriteText(d / "campaign02.bmp", Picture("good"));
  uint32_t count = 0;
  testing::internal::CaptureStderr();
  qr_.ImportFromDrives(count);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "f:\\campaign02.bmp: not taken in: cannot be stored as Media\\CAMPAIGN\\campaign02.bmp; it stays on "
            "the drive and the stored one stays in use\n");
  EXPECT_TRUE(fs::exists(d / "campaign02.bmp"));
}

// A picture cut short (a copy broken off part-way) is damaged whatever its kind: refused with
// one line on stderr, it stays on the drive and the stored one stays in use. The same
// pictures whole are taken in. The check is the loaders' own decode, as the program's is.
TEST_F(QrImportTest, CampaignPictureCutShortIsRefused) {
  qr_.SetPictureCheck([](const std::vector<uint8_t>& bytes) {
    plat::Picture picture;
    plat::PictureInfo info;
    return DecodeTexturePicture(bytes.data(), bytes.size(), picture, info);
  });
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    bool taken;
  };
  std::vector<Case> cases;
  for (const char* name :
       {"rose.png", "rose.bmp", "rose_baseline.jpg", "rose_progressive.jpg", "rose_raw.tga", "rose_rle.tga"}) {
    const std::vector<uint8_t> whole = pictest::MadePicture(name);
    cases.push_back({name, whole, true});
    cases.push_back({std::string(name) + " cut at half", pictest::FirstHalf(whole), false});
  }
  cases.push_back({"progressive JPEG cut between two scans",
                   pictest::UpToTheSecondScan(pictest::MadePicture("rose_progressive.jpg")), false});
  cases.push_back({"JPEG without its end marker",
                   pictest::WithoutTheEndMarker(pictest::MadePicture("rose_baseline.jpg")), false});
  const std::vector<uint8_t> baseline = pictest::MadePicture("rose_baseline.jpg");
  cases.push_back({"JPEG cut inside its scan and closed by an end marker",
                   pictest::CutAndClosed(baseline, baseline.size() * 3 / 4), false});
  const fs::path stored = Media() / "CAMPAIGN" / "campaign01.bmp";
  for (const auto& c : cases) {
    WriteText(stored, "old");
    const fs::path d = Drive('e');
    const std::string bytes(c.bytes.begin(), c.bytes.end());
    WriteText(d / "campaign01.bmp", bytes);
    uint32_t count = 0;
    testing::internal::CaptureStderr();
    qr_.ImportFromDrives(count);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadText(stored), c.taken ? bytes : "old") << c.what;
    EXPECT_EQ(fs::exists(d / "campaign01.bmp"), !c.taken) << c.what;
    EXPECT_EQ(err, c.taken ? "" : "e:\\campaign01.bmp: not taken in: damaged, or a kind of picture the cabinet does "
                                  "not decode; it stays on the drive and the stored one stays in use\n")
        << c.what;
    fs::remove_all(d);
  }
}

class QrImageTest : public QrImportTest {
 protected:
  void StoreList(const std::vector<std::string>& entries) {
    const fs::path d = Drive('d');
    WriteText(d / "rqrdlist.rqr", PlainList(entries));
    uint32_t count = 0;
    ASSERT_TRUE(qr_.ImportFromDrives(count));
  }
  // A stored list as an earlier build may have taken in, with entries no import takes now.
  void StoreListDirectly(const std::vector<std::string>& entries) {
    const auto file = MakeStoredQrList(1234, static_cast<uint32_t>(entries.size() + 6), qrtest::Bytes(PlainList(entries)));
    WriteText(Media() / "rqrdlist.rqr", std::string(file.begin(), file.end()));
    qr_.List().Open();
  }
};

TEST_F(QrImageTest, EntryBecomesAScannablePicture) {
  StoreList({"A<br>B", "0002"});
  RENTAL_QRImageObj image;
  ASSERT_TRUE(qr_.MakeQrImage(0, image));
  ASSERT_NE(image.bytes, nullptr);
  ASSERT_GT(image.size, 62);
  EXPECT_EQ(image.bytes[0], 'B');
  if (!qrtest::HaveZbar()) FAIL() << "zbarimg is not installed (scripts/setup.sh installs zbar-tools)";
  const std::vector<uint8_t> bmp(image.bytes.get(), image.bytes.get() + image.size);
  EXPECT_EQ(qrtest::Decode(bmp), "https://a.example/q?id=https://b.example/r&code=A\nB");
}

TEST_F(QrImageTest, NoPictureWithoutAnEntryOrTables) {
  StoreListDirectly({"one", std::string(2400, 'z')});
  RENTAL_QRImageObj image;
  ASSERT_TRUE(qr_.MakeQrImage(0, image));
  EXPECT_FALSE(qr_.MakeQrImage(2, image));  // past the end
  EXPECT_EQ(image.bytes, nullptr);
  EXPECT_EQ(image.size, 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(qr_.MakeQrImage(1, image));  // too long for level M
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "data size too large\n");
  EXPECT_EQ(image.bytes, nullptr);
  fs::remove(Media() / "QRDATA");
  EXPECT_FALSE(qr_.MakeQrImage(0, image));
  EXPECT_EQ(image.bytes, nullptr);

  RentalQrcode neverLoaded;  // no stored list was found: no picture, no CID
  fs::remove(Media() / "rqrdlist.rqr");
  EXPECT_FALSE(neverLoaded.MakeQrImage(0, image));
  EXPECT_STREQ(neverLoaded.GetCid(), "");
}

}  // namespace
