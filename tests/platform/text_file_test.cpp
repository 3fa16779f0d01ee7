#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/text.h"

namespace {

using plat::TextEncoding;
using Fault = plat::TextFileReading::Fault;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// "テスト\r\nｶ" (three full-width katakana, a line end, a half-width one) in each encoding.
const std::string kSjis = "\x83\x65\x83\x58\x83\x67\r\n\xB6";
const std::string kUtf8 = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\n\xEF\xBD\xB6";
const std::string kUtf16Le = std::string("\xC6\x30\xB9\x30\xC8\x30\r\0\n\0\x76\xFF", 12);
const std::string kUtf16Be = std::string("\x30\xC6\x30\xB9\x30\xC8\0\r\0\n\xFF\x76", 12);

TEST(TextFile, EachEncodingBecomesTheSameShiftJis) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"Shift-JIS", kSjis, TextEncoding::ShiftJis},
      {"UTF-16 LE", "\xFF\xFE" + kUtf16Le, TextEncoding::Utf16Le},
      {"UTF-16 BE", "\xFE\xFF" + kUtf16Be, TextEncoding::Utf16Be},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kUtf8, TextEncoding::Utf8},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.bytes);
    const plat::TextFileReading reading = plat::TextFileToSjis(bytes);
    EXPECT_EQ(reading.fault, Fault::None) << c.what;
    EXPECT_EQ(reading.encoding, c.encoding) << c.what;
    EXPECT_EQ(bytes, Bytes(kSjis)) << c.what;
  }
  // Without a mark, text is Shift-JIS and stays as it is, even where it is also valid UTF-8
  // (half-width ﾃｩ is C3 A9, UTF-8's é); a mark alone goes.
  for (const std::string& kept : {std::string("plain\r\n~\\"), std::string("\x81\x60\x82\xA0"), std::string("\xC3\xA9"),
                                  kUtf8, std::string()}) {
    std::vector<uint8_t> bytes = Bytes(kept);
    EXPECT_EQ(plat::TextFileToSjis(bytes).encoding, TextEncoding::ShiftJis);
    EXPECT_EQ(bytes, Bytes(kept));
  }
  std::vector<uint8_t> markOnly = Bytes("\xEF\xBB\xBF");
  EXPECT_EQ(plat::TextFileToSjis(markOnly).fault, Fault::None);
  EXPECT_TRUE(markOnly.empty());
}

TEST(TextFile, FaultsNameTheirLineAndLeaveTheBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    Fault fault;
    size_t line;
  } cases[] = {
      {"UTF-16 LE, U+AC00 on line 2", "\xFF\xFE" + kUtf16Le.substr(0, 10) + std::string("\x00\xAC", 2), Fault::NoShiftJisForm, 2},
      {"UTF-16 BE, an emoji on line 1", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), Fault::NoShiftJisForm, 1},
      {"UTF-16 LE, a lone low surrogate on line 2", "\xFF\xFE" + kUtf16Le + std::string("\x00\xDC", 2), Fault::NotValid, 2},
      {"UTF-16 BE, a high surrogate at the end", "\xFE\xFF" + kUtf16Be + std::string("\xD8\x3D", 2), Fault::NotValid, 2},
      {"UTF-16 LE, half a character", "\xFF\xFE" + kUtf16Le + "\x41", Fault::NotValid, 2},
      {"UTF-8 with its mark, an overlong slash", "\xEF\xBB\xBF" "a\r\n\xC0\xAF", Fault::NotValid, 2},
      {"UTF-8 with its mark, a surrogate", "\xEF\xBB\xBF\xED\xA0\x80", Fault::NotValid, 1},
      {"UTF-8 with its mark, U+00E9 on line 3", "\xEF\xBB\xBF" "a\r\nb\r\n\xC3\xA9", Fault::NoShiftJisForm, 3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.bytes);
    const plat::TextFileReading reading = plat::TextFileToSjis(bytes);
    EXPECT_EQ(reading.fault, c.fault) << c.what;
    EXPECT_EQ(reading.line, c.line) << c.what;
    EXPECT_EQ(bytes, Bytes(c.bytes)) << c.what;
  }
}

}  // namespace
