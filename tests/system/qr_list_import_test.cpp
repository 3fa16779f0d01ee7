// Rental QR lists as editors and spreadsheets save them, taken in from drive d:: their
// encodings, blank lines, large lists, and the line on stderr for every list refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/text.h"
#include "qr_test_support.h"
#include "system/qr/qr_import.h"
#include "system/qr/rental_qrcode.h"

namespace {

namespace fs = std::filesystem;
using qrtest::PlainList;
using qrtest::ReadText;
using qrtest::WriteText;

// The same text as an editor saves it in each encoding (UTF-8 in, CR LF line ends).
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : plat::Utf8ToUtf16(utf8)) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

class QrListImportTest : public qrtest::CabinetTest {
 protected:
  // Imports text from drive d: and returns what the scan printed on stderr.
  std::string Import(const std::string& text, bool& imported, uint32_t& count) {
    WriteText(Drive('d') / "rqrdlist.rqr", text);
    testing::internal::CaptureStderr();
    imported = qr_.ImportFromDrives(count);
    return testing::internal::GetCapturedStderr();
  }
  std::vector<std::string> Payloads() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < qr_.List().GetEntryCount(); ++i) out.push_back(qr_.List().BuildPayload(i).value_or("?"));
    return out;
  }
  std::string Stored() { return ReadText(Media() / "rqrdlist.rqr"); }
  // Stores a list of one entry, then offers `bytes` on d:, which must be refused with one
  // line on stderr saying `says`: the drive keeps its file, the stored list stays in use.
  void ExpectRefused(const std::string& what, const std::string& bytes, const std::string& says) {
    bool imported = false;
    uint32_t count = 0;
    if (Stored().empty()) {
      Import(PlainList({"old"}), imported, count);
      ASSERT_TRUE(imported);
    }
    const std::string old = Stored();
    const std::string err = Import(bytes, imported, count);
    EXPECT_FALSE(imported) << what;
    EXPECT_EQ(count, 1u) << what;
    EXPECT_TRUE(Stored() == old) << what << ": the stored list changed";
    EXPECT_TRUE(fs::exists(Drive('d') / "rqrdlist.rqr")) << what;
    EXPECT_EQ(err, "d:\\rqrdlist.rqr: not taken in: " + says + "; it stays on the drive and the stored one stays in use\n")
        << what;
  }
  uint32_t StoredLineCountField() {
    const std::string raw = Stored();
    uint32_t v = 0;
    for (int i = 0; i < 4 && raw.size() >= 8; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(raw[4 + i])) << (8 * i);
    return v;
  }

  RentalQrcode qr_;
};

// A list saved as "Unicode" (UTF-16 with its byte-order mark, either order) or as UTF-8 with
// its mark gives exactly what the same list saved as Shift-JIS gives: the stored
// file is the same, byte for byte, and so are the CID and every code.
TEST_F(QrListImportTest, UnicodeListsAreTakenInAsShiftJis) {
  const std::string utf8 = "CID-キャンペーン冬\r\nhttps://b.example/r\r\nhttps://a.example/q\r\n1234\r\nid=\r\n"
                           "code=\r\n0001-ｶﾅ\r\n0002-店舗\r\n0003\r\n";
  const std::string sjis = plat::Utf8ToSjis(utf8);
  ASSERT_EQ(sjis.substr(0, 6), "CID-\x83\x4C");  // キ in code page 932
  bool imported = false;
  uint32_t count = 0;
  Import(sjis, imported, count);
  ASSERT_TRUE(imported);
  const std::string storedFromSjis = Stored();
  const std::vector<std::string> codes = Payloads();
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[1], plat::Utf8ToSjis("https://a.example/q?id=https://b.example/r&code=0002-店舗"));

  struct Case {
    const char* how;
    std::string bytes;
  } cases[] = {
      {"UTF-16 LE", Utf16(utf8, false)},
      {"UTF-16 BE", Utf16(utf8, true)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
  };
  for (const Case& c : cases) {
    fs::remove(Media() / "rqrdlist.rqr");
    const std::string err = Import(c.bytes, imported, count);
    EXPECT_TRUE(imported) << c.how << ": " << err;
    EXPECT_EQ(count, 3u) << c.how;
    EXPECT_FALSE(fs::exists(Drive('d') / "rqrdlist.rqr")) << c.how;
    EXPECT_TRUE(Stored() == storedFromSjis) << c.how << ": the stored list differs from the Shift-JIS one";
    EXPECT_EQ(std::string(qr_.GetCid()), plat::Utf8ToSjis("CID-キャンペーン冬")) << c.how;
    EXPECT_EQ(Payloads(), codes) << c.how;
  }

  // A mark alone on an otherwise ASCII list: the CID begins after it.
  fs::remove(Media() / "rqrdlist.rqr");
  Import("\xEF\xBB\xBF" + PlainList({"a"}), imported, count);
  ASSERT_TRUE(imported);
  EXPECT_STREQ(qr_.GetCid(), "CID-0042");
  // The same list stored with its mark by an earlier build.
  const auto file = MakeStoredQrList(1234, 7, qrtest::Bytes("\xEF\xBB\xBF" + PlainList({"a"})));
  WriteText(Media() / "rqrdlist.rqr", std::string(file.begin(), file.end()));
  qr_.List().Open();
  EXPECT_STREQ(qr_.GetCid(), "CID-0042");
}

// Shift-JIS lists stay as they were written, byte for byte, whatever their characters.
TEST_F(QrListImportTest, ShiftJisListsAreKeptAsTheyAre) {
  const std::vector<std::string> entries = {plat::Utf8ToSjis("予約-ﾃｽﾄ"), plat::Utf8ToSjis("ｱｲｳ"), "\x81\x60",
                                            plat::Utf8ToSjis("表示")};
  bool imported = false;
  uint32_t count = 0;
  Import(PlainList(entries), imported, count);
  ASSERT_TRUE(imported);
  for (uint32_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(qr_.List().BuildPayload(i), "https://a.example/q?id=https://b.example/r&code=" + entries[i]);
}

// A Unicode list with a character that Shift-JIS cannot hold is refused whole, and so is one
// whose bytes are not valid in its encoding: nothing of it is stored, the drive keeps it.
TEST_F(QrListImportTest, UnicodeListThatDoesNotConvertIsRefused) {

  const std::string good = PlainList({"one", "two"});
  struct Case {
    const char* what;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"UTF-16 LE, an emoji on line 8", Utf16(PlainList({"one", "two \xF0\x9F\x98\x80"}), false),
       "saved as UTF-16 LE, and line 8 holds a character that has no Shift-JIS form"},
      {"UTF-16 BE, a Hangul syllable on line 1", Utf16("\xEA\xB0\x80" + good, true),
       "saved as UTF-16 BE, and line 1 holds a character that has no Shift-JIS form"},
      {"UTF-8 with its mark, an emoji on line 7", "\xEF\xBB\xBF" + PlainList({"\xF0\x9F\x98\x80", "two"}),
       "saved as UTF-8, and line 7 holds a character that has no Shift-JIS form"},
      {"UTF-16 LE, a lone surrogate on line 2", Utf16(good, false).insert(2 + 2 * 10, "\x00\xD8", 2),
       "saved as UTF-16 LE, but line 2 is not valid UTF-16 LE"},
      {"UTF-16 LE, an odd byte at the end", Utf16(good, false) + "x",
       "saved as UTF-16 LE, but line 8 is not valid UTF-16 LE"},
      {"UTF-8 with its mark, a stray byte on line 3", "\xEF\xBB\xBF" + std::string(good).insert(33, "\xFF"),
       "saved as UTF-8, but line 3 is not valid UTF-8"},
  };
  for (const Case& c : cases) ExpectRefused(c.what, c.bytes, c.says);
}

// A blank entry line carries no code, wherever it stands; the stored file keeps the text as it
// came, its line count that of the stored text, as every reader of the format expects.
TEST_F(QrListImportTest, BlankLinesCarryNoCode) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> codes;
    uint32_t lines;
  } cases[] = {
      {"two blank lines at the end", PlainList({"a", "b", "", ""}) + "\r\n", {"a", "b"}, 10},
      {"a blank line after the last entry", PlainList({"a", "b", "", ""}), {"a", "b"}, 9},
      {"blank lines between", PlainList({"", "a", "", "", "b"}), {"a", "b"}, 11},
      {"spaces and tabs only", PlainList({"a", "  ", "\t", " \t b"}), {"a", " \t b"}, 10},
      {"bare LF, blank lines at the end", PlainList({"a", "", ""}, "1234", "\n") + "\n", {"a"}, 9},
      {"only blank entries", PlainList({"", ""}) + "\r\n", {}, 8},
  };
  const std::string prefix = "https://a.example/q?id=https://b.example/r&code=";
  for (const Case& c : cases) {
    fs::remove(Media() / "rqrdlist.rqr");
    bool imported = false;
    uint32_t count = 99;
    Import(c.text, imported, count);
    EXPECT_TRUE(imported) << c.what;
    EXPECT_EQ(count, c.codes.size()) << c.what << ": the QR limit";
    std::vector<std::string> want;
    for (const std::string& code : c.codes) want.push_back(prefix + code);
    EXPECT_EQ(Payloads(), want) << c.what;
    EXPECT_EQ(StoredLineCountField(), c.lines) << c.what;
    EXPECT_EQ(Stored().size(), 8 + c.text.size()) << c.what;
  }

  // A list stored by an earlier build, blank lines and all, gives the same codes.
  const auto file = MakeStoredQrList(1234, 10, qrtest::Bytes(PlainList({"a", "", "b", ""}) + "\r\n"));
  WriteText(Media() / "rqrdlist.rqr", std::string(file.begin(), file.end()));
  CRentalQrList list;
  list.Open();
  ASSERT_TRUE(list.IsLoaded());
  EXPECT_EQ(list.GetEntryCount(), 2u);
  EXPECT_EQ(list.BuildPayload(1), prefix + "b");
}

// 100,000 URL-length entries, about 11 MB, are taken in; the drive's file goes, every entry
// reads back. (Their speed and memory are measured by the list benchmark.)
TEST_F(QrListImportTest, LargeListIsTakenIn) {
  constexpr uint32_t kEntries = 100000;
  std::vector<std::string> entries;
  for (uint32_t i = 0; i < kEntries; ++i)
    entries.push_back("https://campaign.example.com/rental/2026/winter/redeem/arcade?serial=" + std::to_string(i) +
                      "&check=" + std::to_string(i * 7919 % 100003) + "&shop=0042&lang=ja&v=2026");
  const std::string text = PlainList(entries);
  ASSERT_GT(text.size(), 10'900'000u);
  bool imported = false;
  uint32_t count = 0;
  const std::string err = Import(text, imported, count);
  EXPECT_TRUE(imported) << err;
  EXPECT_EQ(count, kEntries);
  EXPECT_FALSE(fs::exists(Drive('d') / "rqrdlist.rqr"));
  EXPECT_EQ(qr_.List().BuildPayload(kEntries - 1), "https://a.example/q?id=https://b.example/r&code=" + entries.back());

  RentalQrcode nextStart;
  EXPECT_FALSE(nextStart.ImportFromDrives(count));
  EXPECT_EQ(count, kEntries);
  RENTAL_QRImageObj image;
  EXPECT_TRUE(nextStart.MakeQrImage(kEntries - 1, image));
}

// Every list a drive offers that is not taken in gives one line on stderr: the drive's file,
// what was wrong, the limit where there is one. The file stays, the stored list stays.
TEST_F(QrListImportTest, EveryRefusedListSaysWhy) {
  const size_t room = 2331 - std::string("https://a.example/q?id=https://b.example/r&code=").size();
  struct Case {
    const char* what;
    std::string text;
    std::string says;
  } cases[] = {
      {"five lines", "CID\r\n1\r\n2\r\n3\r\n4\r\n", "5 lines, fewer than the 6 a list begins with"},
      {"a line too long", PlainList({"a", std::string(kMaxQrListLine + 1, 'x')}),
       "line 8 holds 2953 bytes, over the limit of 2952"},
      {"an entry no code holds", PlainList({"a", "", std::string(room + 1, 'x')}),
       "the entry on line 9 makes a code text of 2332 bytes, over the limit of 2331"},
      {"over the size limit", PlainList({"a"}) + std::string(kMaxQrListBytes, '\n'),
       std::to_string(PlainList({"a"}).size() + kMaxQrListBytes) + " bytes, over the limit of " +
           std::to_string(kMaxQrListBytes)},
  };
  for (const Case& c : cases) ExpectRefused(c.what, c.text, c.says);

  // The new list cannot be written where the stored one is.
  fs::create_directory(Media() / "rqrdlist.rqr.new");
  ExpectRefused("not writable", PlainList({"new"}), "the stored list could not be written");
}

}  // namespace
