#include "platform/os/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace plat {
namespace {

// Converts with iconv, skipping one input byte (and emitting `bad`) where a sequence is invalid.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[256];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a lead byte cut off at the end): drop one byte.
      out.append(bad);
      ++src;
      --srcLeft;
    }
  }
  iconv_close(cd);
  return out;
}

// Converts all of `in` or nothing. Returns false at the first sequence that is not valid in
// `from` or has no form in `to` (or is cut off at the end); `failedAt` is then its offset in `in`.
bool ConvertStrictly(const char* to, const char* from, std::string_view in, std::vector<uint8_t>& out,
                     size_t& failedAt) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    failedAt = 0;
    return false;
  }
  out.assign(in.size() + 16, 0);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t written = 0;
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = reinterpret_cast<char*>(out.data()) + written;
    size_t dstLeft = out.size() - written;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    written = out.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) {
      ok = false;
      failedAt = in.size() - srcLeft;
      break;
    }
    out.resize(out.size() + out.size() / 2 + 16);
  }
  iconv_close(cd);
  out.resize(ok ? written : 0);
  return ok;
}

// The length of the valid UTF-8 that p begins with (n when it is all valid): no stray
// continuation bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
size_t ValidUtf8Length(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n;) {
    const uint8_t b = p[i];
    size_t len;
    uint32_t c;
    if (b < 0x80) { ++i; continue; }
    if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; }
    else return i;
    if (n - i < len) return i;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return i;
      c = c << 6 | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)))
      return i;
    i += len;
  }
  return n;
}

// The line (from 1) that byte `offset` of text in `encoding` lies on.
size_t LineAt(std::string_view text, size_t offset, TextEncoding encoding) {
  size_t line = 1;
  const size_t unit = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be ? 2 : 1;
  const size_t lf = encoding == TextEncoding::Utf16Be ? 1 : 0;  // the byte of a unit that holds 0x0A
  for (size_t i = 0; i + unit <= offset; i += unit) {
    bool isLf = text[i + lf] == '\n';
    if (unit == 2) isLf = isLf && text[i + 1 - lf] == '\0';
    if (isLf) ++line;
  }
  return line;
}

}  // namespace

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    case TextEncoding::ShiftJis: break;
  }
  return "Shift-JIS";
}

TextFileReading TextFileToSjis(std::vector<uint8_t>& bytes) {
  auto startsWith = [&bytes](std::string_view mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin(),
                                                     [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
  };
  TextFileReading reading;
  size_t mark = 0;
  if (startsWith("\xFF\xFE")) {
    reading.encoding = TextEncoding::Utf16Le;
    mark = 2;
  } else if (startsWith("\xFE\xFF")) {
    reading.encoding = TextEncoding::Utf16Be;
    mark = 2;
  } else if (startsWith("\xEF\xBB\xBF")) {
    reading.encoding = TextEncoding::Utf8;
    mark = 3;
  } else {
    // No mark: Shift-JIS as it stands. Bytes that are valid UTF-8 are no sign of UTF-8 here:
    // half-width katakana pairs (ﾃｩ, ﾝｶ) are valid UTF-8 too.
    return reading;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + mark, bytes.size() - mark);
  std::vector<uint8_t> sjis;
  size_t failedAt = 0;
  if (reading.encoding == TextEncoding::Utf8) {
    const size_t valid = ValidUtf8Length(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (valid != text.size()) {
      reading.fault = TextFileReading::Fault::NotValid;
      reading.line = LineAt(text, valid, reading.encoding);
      return reading;
    }
    if (!ConvertStrictly("CP932", "UTF-8", text, sjis, failedAt)) {
      reading.fault = TextFileReading::Fault::NoShiftJisForm;
      reading.line = LineAt(text, failedAt, reading.encoding);
      return reading;
    }
  } else {
    // Through UTF-8, which holds every character: a fault on the way there is in the file.
    const char* from = reading.encoding == TextEncoding::Utf16Le ? "UTF-16LE" : "UTF-16BE";
    std::vector<uint8_t> utf8;
    if (!ConvertStrictly("UTF-8", from, text, utf8, failedAt)) {
      reading.fault = TextFileReading::Fault::NotValid;
      reading.line = LineAt(text, failedAt, reading.encoding);
      return reading;
    }
    const std::string_view utf8Text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    if (!ConvertStrictly("CP932", "UTF-8", utf8Text, sjis, failedAt)) {
      reading.fault = TextFileReading::Fault::NoShiftJisForm;
      reading.line = LineAt(utf8Text, failedAt, TextEncoding::Utf8);
      return reading;
    }
  }
  bytes = std::move(sjis);
  return reading;
}

std::string SjisToUtf8(std::string_view sjis) {
  // Code page 932 keeps every 7-bit byte as it is: plain ASCII text needs no converter.
  if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(sjis);
  return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD");
}
std::string Utf8ToSjis(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?"); }

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<uint8_t>(s[i]);
    uint32_t c;
    size_t len;
    if (b < 0x80) { c = b; len = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; }
    else { out += u'\uFFFD'; ++i; continue; }
    if (i + len > s.size()) { out += u'\uFFFD'; break; }
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    i += len;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace plat
