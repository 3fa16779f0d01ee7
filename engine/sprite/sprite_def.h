#pragma once
// DSSpriteDef: one row of a screen's constant sprite table.
#include <cstdint>

#include "engine/geometry/colour.h"

inline constexpr int32_t kSpriteDefEnd = -1;
inline constexpr int32_t kSizeOfImage = INT32_MIN;      // 0x80000000: the image's width or height
inline constexpr int32_t kSizeOfDest = INT32_MAX;       // 0x7FFFFFFF: the destination's, as resolved
inline constexpr int kMaxTableRows = 1000;              // table loaders read at most this many rows

struct DSSpriteDef {
  int32_t id;        // -1 ends the table
  int32_t visible;
  int32_t x, y;
  int32_t w, h;      // kSizeOfImage allowed
  int32_t srcX, srcY;
  int32_t srcW, srcH;  // kSizeOfImage or kSizeOfDest allowed
  uint32_t colour;   // ARGB of all four vertices
  const char* image; // Shift-JIS path under "data"; null = untextured
  int32_t reserved;
};

// A shown row at (x, y) in the colours of its picture (null: untextured), drawn at the
// picture's own size or at w x h from the whole picture.
constexpr DSSpriteDef ImageRow(int32_t x, int32_t y, const char* image, int32_t w = kSizeOfImage,
                               int32_t h = kSizeOfImage) {
  return {0, 1, x, y, w, h, 0, 0, kSizeOfImage, kSizeOfImage, kWhite, image, 0};
}
// The row that ends a table.
inline constexpr DSSpriteDef kSpriteDefEndRow = {kSpriteDefEnd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};

// The rows before the -1 row, at most kMaxTableRows.
int CountSpriteDefs(const DSSpriteDef* rows);

struct DSResolvedSizes {
  float w, h, srcW, srcH;
};
// Sizes in their fixed order: the image's first, then the destination, then the source (which
// may take the destination's).
DSResolvedSizes ResolveSpriteDefSizes(const DSSpriteDef& row, float imageW, float imageH);
