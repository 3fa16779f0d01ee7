#pragma once
// The data objects of a .x file as a tree, before any template is given a meaning: each
// object has a type, an optional name, its values in order (the separators dropped) and its
// children in order, a child being a nested object or a reference to a named one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mesh/xfile_tokens.h"

namespace plat::xfile {

// An object's values in order, five bytes each: a kind and a 32-bit payload. Numbers are
// kept as the readers take them: an integer that fits 32 bits unsigned as it is (a count, an
// index, or a float), any other number as the float it gives (saturated to the float range).
class XValues {
 public:
  enum Kind : uint8_t { U32, NegativeZero, Number, String };  // NegativeZero: "-0", 0 or -0.0f

  void AddInteger(double v);
  void AddFloat(double v);
  void AddString(uint32_t index);
  size_t size() const { return kinds_.size(); }
  Kind KindAt(size_t i) const { return static_cast<Kind>(kinds_[i]); }
  bool IsU32(size_t i) const { return kinds_[i] <= NegativeZero; }
  uint32_t U32At(size_t i) const { return payload_[i]; }
  float FloatAt(size_t i) const;  // U32 or Number
  uint32_t StringAt(size_t i) const { return payload_[i]; }

 private:
  void Add(Kind kind, uint32_t payload) {
    kinds_.push_back(kind);
    payload_.push_back(payload);
  }
  std::vector<uint8_t> kinds_;
  std::vector<uint32_t> payload_;
};

struct XObject;

struct XChild {
  std::unique_ptr<XObject> object;  // null for a reference
  std::string reference;            // the name referred to
};

struct XObject {
  std::string type;
  std::string name;
  XValues values;
  std::vector<std::string> strings;
  std::vector<XChild> children;

  // Template names match without regard to case: exporters spell them differently
  // ("TextureFileName").
  bool Is(std::string_view templateName) const;
};

// Nesting deeper than this is refused rather than followed (it bounds the recursion).
inline constexpr int kMaxDepth = 128;

// The top-level data objects of the token stream; templates are skipped. False with a reason
// on malformed input.
bool ParseTree(Tokenizer& tokens, std::vector<std::unique_ptr<XObject>>* objects,
               std::string* error);

// Reads an object's values in order, checking kinds and counts.
class ValueReader {
 public:
  explicit ValueReader(const XObject& object) : object_(object) {}

  size_t Remaining() const { return object_.values.size() - pos_; }
  bool ReadU32(uint32_t* out);
  bool ReadFloat(float* out);
  bool ReadFloats(float* out, int n);
  bool ReadString(std::string* out);
  // A count of items of perItem values each that must still fit in what is left.
  bool ReadCount(uint32_t perItem, uint32_t* out);

 private:
  const XObject& object_;
  size_t pos_ = 0;
};

}  // namespace plat::xfile
