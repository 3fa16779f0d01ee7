#pragma once
// Text of the system is Shift-JIS (code page 932); it becomes UTF-8 only where it leaves the
// system (font drawing, message box, stderr). Names are UTF-16.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Shift-JIS (CP932) to UTF-8. Bytes that cannot be converted become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// UTF-8 to Shift-JIS (CP932), for tests and tools that write the system's text.
std::string Utf8ToSjis(std::string_view utf8);
// UTF-16 to UTF-8 and back (unpaired surrogates become U+FFFD).
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

// How a text file that an operator brings was saved.
enum class TextEncoding { ShiftJis, Utf8, Utf16Le, Utf16Be };
const char* TextEncodingName(TextEncoding encoding);  // "Shift-JIS", "UTF-8", "UTF-16 LE", "UTF-16 BE"

struct TextFileReading {
  enum class Fault { None, NotValid, NoShiftJisForm };
  TextEncoding encoding = TextEncoding::ShiftJis;
  Fault fault = Fault::None;
  size_t line = 0;  // with a fault: the line it is on, counted from 1
};

// Makes the bytes of a text file, as editors save it, the system's Shift-JIS text, in place.
// A byte-order mark names UTF-16 LE, UTF-16 BE or UTF-8 and is dropped. Without one the bytes
// are Shift-JIS already and stay as they are. Unicode text
// is converted whole or not at all: with a fault (bytes not valid in their encoding, or a
// character without a Shift-JIS form) the bytes are left as they were.
TextFileReading TextFileToSjis(std::vector<uint8_t>& bytes);

}  // namespace plat
