#include "platform/mesh/xfile_tokens.h"

#include <charconv>
#include <cstring>

namespace plat::xfile {

namespace {

Token Simple(TokenKind kind) { return Token{kind, {}, 0}; }
Token Failure(const char* why) { return Token{TokenKind::Error, why, 0}; }

bool IsNameStart(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsNameChar(uint8_t c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Scans a number from s[*p] (a sign, digits, dots, an exponent) to its end. A plain decimal
// of at most 15 digits ("-12.375") is read on the way: its digits as an integer are exact in
// a double, as is the power of ten, so one division gives the correctly rounded value, the
// same as the general conversion; *value is set and true returned only then.
bool ScanNumber(std::span<const uint8_t> s, size_t* p, bool* isFloat, double* value) {
  constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = *p;
  const bool negative = s[i] == '-';
  if (s[i] == '-' || s[i] == '+') ++i;
  uint64_t digits = 0;
  int count = 0, fraction = -1;
  bool plain = true;
  *isFloat = false;
  while (i < s.size()) {
    const uint8_t c = s[i];
    if (IsDigit(c)) {
      if (++count > 15) plain = false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
      ++i;
    } else if (c == '.') {
      *isFloat = true;
      if (fraction >= 0) plain = false;
      fraction = 0;
      ++i;
    } else if ((c == 'e' || c == 'E') && i + 1 < s.size()) {
      *isFloat = true;
      plain = false;
      ++i;
      if (s[i] == '-' || s[i] == '+') ++i;
    } else {
      break;
    }
  }
  *p = i;
  if (!plain || count == 0) return false;
  const double v = static_cast<double>(digits) / kPowers[fraction < 0 ? 0 : fraction];
  *value = negative ? -v : v;
  return true;
}

class TextTokenizer final : public Tokenizer {
 public:
  explicit TextTokenizer(std::span<const uint8_t> body) : s_(body) {}

  Token Next() override {
    SkipSpaceAndComments();
    if (p_ >= s_.size()) return Simple(TokenKind::End);
    uint8_t c = s_[p_];
    switch (c) {
      case '{': ++p_; return Simple(TokenKind::OBrace);
      case '}': ++p_; return Simple(TokenKind::CBrace);
      case ',': ++p_; return Simple(TokenKind::Comma);
      case ';': ++p_; return Simple(TokenKind::Semicolon);
      case '"': return QuotedString();
      case '<': return GuidToken();
      default: break;
    }
    if (IsDigit(c) || c == '-' || c == '+' || (c == '.' && p_ + 1 < s_.size() && IsDigit(s_[p_ + 1])))
      return NumberToken();
    if (IsNameStart(c)) return NameToken();
    ++p_;
    return Simple(TokenKind::Other);  // [ ] ( ) . and the like, found in templates
  }

 private:
  void SkipSpaceAndComments() {
    while (p_ < s_.size()) {
      uint8_t c = s_[p_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0) {
        ++p_;
      } else if (c == '#' || (c == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '/')) {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      } else {
        break;
      }
    }
  }

  Token QuotedString() {
    size_t start = ++p_;
    while (p_ < s_.size() && s_[p_] != '"') ++p_;
    if (p_ >= s_.size()) return Failure("unterminated string");
    Token t{TokenKind::String, std::string(reinterpret_cast<const char*>(&s_[start]), p_ - start), 0};
    ++p_;
    return t;
  }

  Token GuidToken() {
    while (p_ < s_.size() && s_[p_] != '>') ++p_;
    if (p_ >= s_.size()) return Failure("unterminated GUID");
    ++p_;
    return Simple(TokenKind::Guid);
  }

  Token NumberToken() {
    const size_t start = p_;
    bool isFloat = false;
    double value = 0;
    if (ScanNumber(s_, &p_, &isFloat, &value)) return Token{isFloat ? TokenKind::Float : TokenKind::Integer, {}, value};
    const char* first = reinterpret_cast<const char*>(&s_[start]);
    const char* last = reinterpret_cast<const char*>(s_.data()) + p_;
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return Failure("malformed number");
    return Token{isFloat ? TokenKind::Float : TokenKind::Integer, {}, value};
  }

  Token NameToken() {
    size_t start = p_;
    while (p_ < s_.size() && IsNameChar(s_[p_])) ++p_;
    std::string name(reinterpret_cast<const char*>(&s_[start]), p_ - start);
    if (name == "template") return Simple(TokenKind::Template);
    return Token{TokenKind::Name, std::move(name), 0};
  }

  std::span<const uint8_t> s_;
  size_t p_ = 0;
};

class BinaryTokenizer final : public Tokenizer {
 public:
  BinaryTokenizer(std::span<const uint8_t> body, int floatBits)
      : s_(body), floatSize_(floatBits == 64 ? 8 : 4) {}

  Token Next() override {
    // An empty list gives no token, so read on: in a loop, as a file may hold any number of
    // them in a row.
    while (listLeft_ == 0) {
      if (p_ >= s_.size()) return Simple(TokenKind::End);
      uint32_t token;
      if (!ReadU(2, &token)) return Failure("truncated token");
      if (token != TOKEN_INTEGER_LIST && token != TOKEN_FLOAT_LIST) return Single(token);
      if (const char* why = StartList(token == TOKEN_FLOAT_LIST)) return Failure(why);
    }
    return ListValue();
  }

 private:
  bool ReadU(int n, uint32_t* out) {
    if (s_.size() - p_ < static_cast<size_t>(n)) return false;
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | s_[p_ + i];
    p_ += n;
    *out = v;
    return true;
  }

  // A token other than a list.
  Token Single(uint32_t token) {
    switch (token) {
      case TOKEN_NAME:
      case TOKEN_STRING: return CountedText(token);
      case TOKEN_INTEGER: {
        uint32_t v;
        if (!ReadU(4, &v)) return Failure("truncated integer");
        return Token{TokenKind::Integer, {}, static_cast<double>(v)};
      }
      case TOKEN_GUID:
        if (s_.size() - p_ < 16) return Failure("truncated GUID");
        p_ += 16;
        return Simple(TokenKind::Guid);
      case TOKEN_OBRACE: return Simple(TokenKind::OBrace);
      case TOKEN_CBRACE: return Simple(TokenKind::CBrace);
      case TOKEN_COMMA: return Simple(TokenKind::Comma);
      case TOKEN_SEMICOLON: return Simple(TokenKind::Semicolon);
      case TOKEN_TEMPLATE: return Simple(TokenKind::Template);
      default:
        if ((token >= TOKEN_OPAREN && token <= TOKEN_DOT) || (token >= TOKEN_WORD && token <= TOKEN_ARRAY))
          return Simple(TokenKind::Other);
        return Failure("unknown binary token");
    }
  }

  Token CountedText(uint32_t token) {
    uint32_t count;
    if (!ReadU(4, &count) || count > s_.size() - p_) return Failure("truncated name or string");
    Token t{token == TOKEN_NAME ? TokenKind::Name : TokenKind::String,
            std::string(reinterpret_cast<const char*>(s_.data() + p_), count), 0};
    p_ += count;
    if (token == TOKEN_STRING && s_.size() - p_ >= 2) {
      // The string's terminator belongs to the record.
      uint32_t term = s_[p_] | (s_[p_ + 1] << 8);
      if (term == TOKEN_SEMICOLON || term == TOKEN_COMMA) p_ += 2;
    }
    return t;
  }

  // Null, or why the list cannot be read.
  const char* StartList(bool floats) {
    uint32_t count;
    if (!ReadU(4, &count)) return "truncated list";
    size_t size = floats ? floatSize_ : 4;
    if (count > (s_.size() - p_) / size) return "list runs past the end";
    listLeft_ = count;
    listFloats_ = floats;
    return nullptr;
  }

  Token ListValue() {
    --listLeft_;
    double v;
    if (!listFloats_) {
      uint32_t u = 0;
      ReadU(4, &u);  // the list was checked to fit
      v = u;
    } else if (floatSize_ == 8) {
      std::memcpy(&v, s_.data() + p_, 8);
      p_ += 8;
    } else {
      float f;
      std::memcpy(&f, s_.data() + p_, 4);
      p_ += 4;
      v = f;
    }
    return Token{listFloats_ ? TokenKind::Float : TokenKind::Integer, {}, v};
  }

  std::span<const uint8_t> s_;
  size_t floatSize_;
  size_t p_ = 0;
  uint32_t listLeft_ = 0;
  bool listFloats_ = false;
};

}  // namespace

std::unique_ptr<Tokenizer> MakeTextTokenizer(std::span<const uint8_t> body) {
  return std::make_unique<TextTokenizer>(body);
}

std::unique_ptr<Tokenizer> MakeBinaryTokenizer(std::span<const uint8_t> body, int floatBits) {
  return std::make_unique<BinaryTokenizer>(body, floatBits);
}

}  // namespace plat::xfile
