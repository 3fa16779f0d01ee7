#include "tools/mkassets/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/geometry/scalar.h"
#include "platform/gfx/font_file.h"

namespace mk {
namespace {

constexpr plat::FontQuery kLatinFace{"DejaVu Sans", 700, nullptr, true};
constexpr plat::FontQuery kKanaFace{"IPAGothic", 400, "ja", true};

uint8_t Lerp8(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

// Coverage of a pixel centre by a shape given as a signed distance (negative inside).
float Coverage(float distance) { return Clamp01(0.5f - distance); }

}  // namespace

Rgba ParseRgb(const std::string& hex, Rgba fallback) {
  if (hex.size() != 6 && hex.size() != 8) return fallback;
  unsigned v = 0;
  if (std::sscanf(hex.c_str(), "%x", &v) != 1) return fallback;
  if (hex.size() == 8) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
  }
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {Lerp8(a.r, b.r, t), Lerp8(a.g, b.g, t), Lerp8(a.b, b.b, t), Lerp8(a.a, b.a, t)};
}

Rgba WithAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

Rgba Darker(Rgba c, float f) {
  return {static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f), static_cast<uint8_t>(c.b * f), c.a};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
  Fill(fill);
}

Rgba Canvas::At(int x, int y) const {
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// Source-over blending with straight alpha.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float sa = c.a / 255.0f * Clamp01(coverage);
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  if (oa <= 0.0f) return;
  for (int i = 0; i < 3; ++i) {
    const float s = (&c.r)[i];
    const float d = p[i];
    p[i] = static_cast<uint8_t>(std::lround((s * sa + d * da * (1.0f - sa)) / oa));
  }
  p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

void Canvas::Fill(Rgba c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Set(x, y, c);
}

void Canvas::VerticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    const Rgba c = Mix(top, bottom, height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0.0f);
    for (int x = 0; x < width_; ++x) Set(x, y, c);
  }
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) Blend(i, j, c);
}

void Canvas::RoundRect(float x, float y, float w, float h, float radius, Rgba c) {
  radius = std::min(radius, std::min(w, h) / 2);
  for (int j = std::max(0, static_cast<int>(y) - 1); j < std::min(height_, static_cast<int>(y + h) + 1); ++j) {
    for (int i = std::max(0, static_cast<int>(x) - 1); i < std::min(width_, static_cast<int>(x + w) + 1); ++i) {
      const float px = i + 0.5f, py = j + 0.5f;
      const float qx = std::fabs(px - (x + w / 2)) - (w / 2 - radius);
      const float qy = std::fabs(py - (y + h / 2)) - (h / 2 - radius);
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
      Blend(i, j, c, Coverage(d));
    }
  }
}

void Canvas::RoundFrame(float x, float y, float w, float h, float radius, float t, Rgba c) {
  radius = std::min(radius, std::min(w, h) / 2);
  for (int j = std::max(0, static_cast<int>(y) - 1); j < std::min(height_, static_cast<int>(y + h) + 1); ++j) {
    for (int i = std::max(0, static_cast<int>(x) - 1); i < std::min(width_, static_cast<int>(x + w) + 1); ++i) {
      const float px = i + 0.5f, py = j + 0.5f;
      const float qx = std::fabs(px - (x + w / 2)) - (w / 2 - radius);
      const float qy = std::fabs(py - (y + h / 2)) - (h / 2 - radius);
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
      Blend(i, j, c, std::min(Coverage(d), Coverage(-d - t)));
    }
  }
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  for (int j = std::max(0, static_cast<int>(cy - ry) - 1); j < std::min(height_, static_cast<int>(cy + ry) + 2); ++j) {
    for (int i = std::max(0, static_cast<int>(cx - rx) - 1); i < std::min(width_, static_cast<int>(cx + rx) + 2); ++i) {
      const float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
      const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
      Blend(i, j, c, Coverage(d));
    }
  }
}

void Canvas::Ring(float cx, float cy, float r, float t, Rgba c) {
  for (int j = std::max(0, static_cast<int>(cy - r) - 1); j < std::min(height_, static_cast<int>(cy + r) + 2); ++j) {
    for (int i = std::max(0, static_cast<int>(cx - r) - 1); i < std::min(width_, static_cast<int>(cx + r) + 2); ++i) {
      const float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
      Blend(i, j, c, std::min(Coverage(d - r), Coverage(r - t - d)));
    }
  }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float t, Rgba c) {
  const float minx = std::min(x0, x1) - t, maxx = std::max(x0, x1) + t;
  const float miny = std::min(y0, y1) - t, maxy = std::max(y0, y1) + t;
  const float vx = x1 - x0, vy = y1 - y0;
  const float len2 = std::max(vx * vx + vy * vy, 1e-6f);
  for (int j = std::max(0, static_cast<int>(miny)); j < std::min(height_, static_cast<int>(maxy) + 1); ++j) {
    for (int i = std::max(0, static_cast<int>(minx)); i < std::min(width_, static_cast<int>(maxx) + 1); ++i) {
      const float px = i + 0.5f - x0, py = j + 0.5f - y0;
      const float k = Clamp01((px * vx + py * vy) / len2);
      const float d = std::hypot(px - k * vx, py - k * vy) - t / 2;
      Blend(i, j, c, Coverage(d));
    }
  }
}

// Even-odd fill of a polygon, four samples a pixel for soft edges.
void Canvas::Polygon(const std::vector<float>& xy, Rgba c) {
  const size_t n = xy.size() / 2;
  if (n < 3) return;
  float minx = xy[0], maxx = xy[0], miny = xy[1], maxy = xy[1];
  for (size_t k = 0; k < n; ++k) {
    minx = std::min(minx, xy[2 * k]);
    maxx = std::max(maxx, xy[2 * k]);
    miny = std::min(miny, xy[2 * k + 1]);
    maxy = std::max(maxy, xy[2 * k + 1]);
  }
  auto inside = [&](float px, float py) {
    bool in = false;
    for (size_t a = 0, b = n - 1; a < n; b = a++) {
      const float ax = xy[2 * a], ay = xy[2 * a + 1], bx = xy[2 * b], by = xy[2 * b + 1];
      if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) in = !in;
    }
    return in;
  };
  for (int j = std::max(0, static_cast<int>(miny)); j < std::min(height_, static_cast<int>(maxy) + 1); ++j) {
    for (int i = std::max(0, static_cast<int>(minx)); i < std::min(width_, static_cast<int>(maxx) + 1); ++i) {
      int hits = 0;
      for (int s = 0; s < 4; ++s) hits += inside(i + 0.25f + 0.5f * (s & 1), j + 0.25f + 0.5f * (s >> 1));
      Blend(i, j, c, hits / 4.0f);
    }
  }
}

namespace {

class FontLibrary {
 public:
  // One library a thread: FreeType faces must not be shared between threads.
  static FontLibrary& Get() {
    thread_local FontLibrary lib;
    return lib;
  }
  FT_Face FaceFor(Face f) { return f == Face::Kana ? kana_ : latin_; }
  bool Ok() const { return latin_ && kana_; }

 private:
  FontLibrary() {
    if (FT_Init_FreeType(&lib_) != 0) return;
    latin_ = Open(File(Face::Latin));
    kana_ = Open(File(Face::Kana));
  }
  // The files, looked up once for every thread.
  static const std::optional<plat::FontFile>& File(Face f) {
    static const std::optional<plat::FontFile> latin = plat::FindFontFile(kLatinFace);
    static const std::optional<plat::FontFile> kana = plat::FindFontFile(kKanaFace);
    return f == Face::Kana ? kana : latin;
  }
  FT_Face Open(const std::optional<plat::FontFile>& file) const {
    FT_Face face = nullptr;
    if (file && FT_New_Face(lib_, file->path.c_str(), file->index, &face) != 0) face = nullptr;
    return face;
  }
  ~FontLibrary() {
    if (latin_) FT_Done_Face(latin_);
    if (kana_) FT_Done_Face(kana_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  FT_Library lib_ = nullptr;
  FT_Face latin_ = nullptr;
  FT_Face kana_ = nullptr;
};

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    char32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
    else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
    else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (s[i] & 0x3F);
    out.push_back(cp);
  }
  return out;
}

struct Glyph {
  int left, top, advance;
  int width, rows, pitch;
  std::vector<uint8_t> bits;
};

Glyph RenderGlyph(FT_Face face, char32_t cp) {
  Glyph g{};
  if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advance = static_cast<int>(slot->advance.x >> 6);
  g.width = static_cast<int>(slot->bitmap.width);
  g.rows = static_cast<int>(slot->bitmap.rows);
  g.pitch = slot->bitmap.pitch;
  g.bits.assign(slot->bitmap.buffer, slot->bitmap.buffer + static_cast<size_t>(g.rows) * std::abs(g.pitch));
  return g;
}

}  // namespace

bool FontsAvailable(std::string* missing) {
  FontLibrary& lib = FontLibrary::Get();
  if (lib.Ok()) return true;
  if (missing) *missing = std::string(kLatinFace.family) + " Bold or " + kKanaFace.family + " (through fontconfig)";
  return false;
}

void DrawTextCentred(Canvas& canvas, const std::string& utf8, float cx, float cy, float maxWidth,
                     TextStyle style) {
  FT_Face face = FontLibrary::Get().FaceFor(style.face);
  if (!face || utf8.empty()) return;
  const std::u32string text = DecodeUtf8(utf8);
  int px = std::max(4, style.pixelHeight);
  std::vector<Glyph> glyphs;
  int width = 0;
  for (;;) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    glyphs.clear();
    width = 0;
    for (char32_t cp : text) {
      glyphs.push_back(RenderGlyph(face, cp));
      width += glyphs.back().advance;
    }
    if (maxWidth <= 0 || width + 2 * style.outlineWidth <= maxWidth || px <= 6) break;
    px = std::max(6, px * 9 / 10);
  }
  // Vertical centre from the face's ascender and descender at this size.
  const float ascender = face->size->metrics.ascender / 64.0f;
  const float descender = face->size->metrics.descender / 64.0f;
  const int baseline = static_cast<int>(std::lround(cy + (ascender + descender) / 2));
  const int startX = static_cast<int>(std::lround(cx - width / 2.0f));
  // Coverage of the whole line in one mask, so that the outline is one dilation of it.
  const int ow = style.outline.a > 0 ? std::max(0, style.outlineWidth) : 0;
  const int top = baseline - static_cast<int>(std::ceil(ascender)) - ow - 2;
  const int maskW = width + 2 * ow + 8, maskH = static_cast<int>(std::ceil(ascender - descender)) + 2 * ow + 6;
  const int maskX = startX - ow - 4;
  std::vector<uint8_t> mask(static_cast<size_t>(maskW) * maskH, 0);
  int x = startX;
  for (const Glyph& g : glyphs) {
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        const int mx = x + g.left + gx - maskX, my = baseline - g.top + gy - top;
        if (mx < 0 || my < 0 || mx >= maskW || my >= maskH) continue;
        uint8_t& m = mask[static_cast<size_t>(my) * maskW + mx];
        m = std::max(m, g.bits[static_cast<size_t>(gy) * std::abs(g.pitch) + gx]);
      }
    x += g.advance;
  }
  if (ow > 0) {
    // Separable maximum: rows, then columns.
    std::vector<uint8_t> rows(mask.size(), 0), grown(mask.size(), 0);
    for (int my = 0; my < maskH; ++my)
      for (int mx = 0; mx < maskW; ++mx) {
        uint8_t v = 0;
        for (int k = std::max(0, mx - ow); k <= std::min(maskW - 1, mx + ow); ++k) v = std::max(v, mask[static_cast<size_t>(my) * maskW + k]);
        rows[static_cast<size_t>(my) * maskW + mx] = v;
      }
    for (int my = 0; my < maskH; ++my)
      for (int mx = 0; mx < maskW; ++mx) {
        uint8_t v = 0;
        for (int k = std::max(0, my - ow); k <= std::min(maskH - 1, my + ow); ++k) v = std::max(v, rows[static_cast<size_t>(k) * maskW + mx]);
        grown[static_cast<size_t>(my) * maskW + mx] = v;
      }
    for (int my = 0; my < maskH; ++my)
      for (int mx = 0; mx < maskW; ++mx)
        if (const uint8_t v = grown[static_cast<size_t>(my) * maskW + mx]) canvas.Blend(maskX + mx, top + my, style.outline, v / 255.0f);
  }
  for (int my = 0; my < maskH; ++my)
    for (int mx = 0; mx < maskW; ++mx)
      if (const uint8_t v = mask[static_cast<size_t>(my) * maskW + mx]) canvas.Blend(maskX + mx, top + my, style.fill, v / 255.0f);
}

void DrawNameLabel(Canvas& canvas, const std::string& name) {
  // On a strip lower than this the label would cover the text that already names it.
  if (canvas.Width() < 48 || canvas.Height() < 64) return;
  std::string shown = name;
  const size_t slash = shown.find_last_of('\\');
  if (slash != std::string::npos) shown = shown.substr(slash + 1);
  const int h = std::clamp(canvas.Height() / 14, 9, 14);
  TextStyle style;
  style.pixelHeight = h;
  style.fill = {255, 255, 255, 230};
  style.outline = {0, 0, 0, 200};
  style.outlineWidth = 1;
  FT_Face face = FontLibrary::Get().FaceFor(Face::Latin);
  if (!face) return;
  // Measure first so the label sits in the lower left corner.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(h));
  int width = 0;
  for (char c : shown) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
      width += static_cast<int>(face->glyph->advance.x >> 6);
  }
  width = std::min(width, canvas.Width() - 4);
  DrawTextCentred(canvas, shown, 3.0f + width / 2.0f, canvas.Height() - 3.0f - h / 2.0f,
                  static_cast<float>(canvas.Width() - 6), style);
}

}  // namespace mk
