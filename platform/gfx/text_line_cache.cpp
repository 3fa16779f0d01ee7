#include "platform/gfx/text_line_cache.h"

namespace plat {

const TextLine* TextLineCache::Find(const std::string& utf8) {
  const auto it = index_.find(utf8);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->line;
}

const TextLine* TextLineCache::Add(const std::string& utf8, TextLine line) {
  if (maxLines_ == 0 || !line.texture) return nullptr;
  const size_t bytes = size_t(line.texture->LevelWidth(0)) * line.texture->LevelHeight(0) * 4;
  if (bytes > maxBytes_) return nullptr;
  if (const auto it = index_.find(utf8); it != index_.end()) {
    bytes_ -= it->second->bytes;
    order_.erase(it->second);
    index_.erase(it);
  }
  order_.push_front(Entry{utf8, std::move(line), bytes});
  index_[utf8] = order_.begin();
  bytes_ += bytes;
  Evict();
  return &order_.front().line;
}

void TextLineCache::Evict() {
  while (order_.size() > maxLines_ || bytes_ > maxBytes_) {
    bytes_ -= order_.back().bytes;
    index_.erase(order_.back().text);
    order_.pop_back();
  }
}

void TextLineCache::Clear() {
  index_.clear();
  order_.clear();
  bytes_ = 0;
}

}  // namespace plat
