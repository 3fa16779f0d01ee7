#include "platform/mesh/xfile_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace plat::xfile {

namespace {

constexpr double kFloatMax = std::numeric_limits<float>::max();

class Parser {
 public:
  Parser(Tokenizer& tokens, std::string* error) : tokens_(tokens), error_(error) {}

  bool File(std::vector<std::unique_ptr<XObject>>* objects) {
    for (;;) {
      Token t = tokens_.Next();
      switch (t.kind) {
        case TokenKind::End: return true;
        case TokenKind::Template:
          if (!SkipTemplate()) return false;
          break;
        case TokenKind::Name: {
          auto object = std::make_unique<XObject>();
          object->type = std::move(t.text);
          if (!Object(object.get(), 1)) return false;
          objects->push_back(std::move(object));
          break;
        }
        case TokenKind::Comma:
        case TokenKind::Semicolon: break;
        default: return Fail(t, "unexpected token at the top level");
      }
    }
  }

 private:
  bool Fail(const Token& t, const char* why) {
    if (error_) *error_ = t.kind == TokenKind::Error ? t.text : why;
    return false;
  }

  bool SkipTemplate() {
    int depth = 0;
    for (;;) {
      Token t = tokens_.Next();
      if (t.kind == TokenKind::End || t.kind == TokenKind::Error) return Fail(t, "unterminated template");
      if (t.kind == TokenKind::OBrace) ++depth;
      if (t.kind == TokenKind::CBrace && --depth <= 0) return true;
    }
  }

  // After the type name: [name] { [guid] parts }.
  bool Object(XObject* object, int depth) {
    if (depth > kMaxDepth) return Fail(Token{}, "objects nested too deeply");
    Token t = tokens_.Next();
    if (t.kind == TokenKind::Name) {
      object->name = std::move(t.text);
      t = tokens_.Next();
    }
    if (t.kind != TokenKind::OBrace) return Fail(t, "data object without its brace");
    for (;;) {
      t = tokens_.Next();
      switch (t.kind) {
        case TokenKind::Integer: object->values.AddInteger(t.number); break;
        case TokenKind::Float: object->values.AddFloat(t.number); break;
        case TokenKind::String:
          object->values.AddString(static_cast<uint32_t>(object->strings.size()));
          object->strings.push_back(std::move(t.text));
          break;
        case TokenKind::Comma:
        case TokenKind::Semicolon:
        case TokenKind::Guid: break;
        case TokenKind::OBrace:
          if (!Reference(object)) return false;
          break;
        case TokenKind::Name: {
          auto child = std::make_unique<XObject>();
          child->type = std::move(t.text);
          if (!Object(child.get(), depth + 1)) return false;
          object->children.push_back({std::move(child), {}});
          break;
        }
        case TokenKind::CBrace: return true;
        default: return Fail(t, "unexpected token in a data object");
      }
    }
  }

  // After "{": name and/or guid, then "}".
  bool Reference(XObject* object) {
    std::string name;
    for (;;) {
      Token t = tokens_.Next();
      if (t.kind == TokenKind::CBrace) break;
      if (t.kind == TokenKind::Name && name.empty()) {
        name = std::move(t.text);
      } else if (t.kind != TokenKind::Guid) {
        return Fail(t, "malformed reference");
      }
    }
    object->children.push_back({nullptr, std::move(name)});
    return true;
  }

  Tokenizer& tokens_;
  std::string* error_;
};

}  // namespace

bool ParseTree(Tokenizer& tokens, std::vector<std::unique_ptr<XObject>>* objects,
               std::string* error) {
  return Parser(tokens, error).File(objects);
}

bool XObject::Is(std::string_view templateName) const {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(type, templateName, {}, lower, lower);
}

void XValues::AddInteger(double v) {
  if (v >= 0 && v <= 4294967295.0 && v == std::floor(v)) {
    Add(std::signbit(v) ? NegativeZero : U32, static_cast<uint32_t>(v));
  } else {
    AddFloat(v);  // read only as a float: never a count or an index
  }
}

void XValues::AddFloat(double v) {
  // Beyond float range the value saturates (a plain cast would be undefined).
  const double clamped = std::isnan(v) ? v : std::clamp(v, -kFloatMax, kFloatMax);
  const auto f = static_cast<float>(clamped);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Add(Number, bits);
}

void XValues::AddString(uint32_t index) { Add(String, index); }

float XValues::FloatAt(size_t i) const {
  if (KindAt(i) == NegativeZero) return -0.0f;
  if (KindAt(i) == U32) return static_cast<float>(static_cast<double>(payload_[i]));
  float f;
  std::memcpy(&f, &payload_[i], sizeof f);
  return f;
}

bool ValueReader::ReadU32(uint32_t* out) {
  if (pos_ >= object_.values.size() || !object_.values.IsU32(pos_)) return false;
  *out = object_.values.U32At(pos_);
  ++pos_;
  return true;
}

bool ValueReader::ReadFloat(float* out) {
  if (pos_ >= object_.values.size() || object_.values.KindAt(pos_) == XValues::String) return false;
  *out = object_.values.FloatAt(pos_);
  ++pos_;
  return true;
}

bool ValueReader::ReadFloats(float* out, int n) {
  for (int i = 0; i < n; ++i)
    if (!ReadFloat(&out[i])) return false;
  return true;
}

bool ValueReader::ReadString(std::string* out) {
  if (pos_ >= object_.values.size() || object_.values.KindAt(pos_) != XValues::String) return false;
  *out = object_.strings[object_.values.StringAt(pos_)];
  ++pos_;
  return true;
}

bool ValueReader::ReadCount(uint32_t perItem, uint32_t* out) {
  uint32_t n;
  if (!ReadU32(&n)) return false;
  if (perItem > 0 && n > Remaining() / perItem) return false;
  *out = n;
  return true;
}

}  // namespace plat::xfile
