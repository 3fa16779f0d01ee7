#pragma once
// The text lines a font has rasterised, kept as textures while they are drawn again and again
// (the operator screens redraw the same lines every frame). Least recently used lines go
// first once the count or the bytes exceed the bounds. The textures are in the managed pool,
// so the cache outlives a lost device like every other managed texture.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/texture.h"

namespace plat {

struct TextLine {
  std::unique_ptr<Texture> texture;  // the line in white at its top left
  uint32_t width = 0, height = 0;    // of the line in the texture
  int32_t advance = 0;               // pen advance of the line, for tab stops
};

class TextLineCache {
 public:
  TextLineCache(size_t maxLines, size_t maxBytes) : maxLines_(maxLines), maxBytes_(maxBytes) {}

  // The line drawn from this text, made the most recently used; null when not kept.
  const TextLine* Find(const std::string& utf8);
  // Keeps a line (bounds permitting) and returns it; null when the bounds allow none.
  const TextLine* Add(const std::string& utf8, TextLine line);
  void Clear();
  bool Keeps() const { return maxLines_ > 0; }
  size_t Lines() const { return order_.size(); }
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string text;
    TextLine line;
    size_t bytes;
  };
  void Evict();

  size_t maxLines_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace plat
