// An RGBA picture in memory with the few drawing operations the placeholder art needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mk {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba ParseRgb(const std::string& hex, Rgba fallback);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, uint8_t a);
Rgba Darker(Rgba c, float f);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // RGBA, rows top-down
  Rgba At(int x, int y) const;

  void Blend(int x, int y, Rgba c, float coverage = 1.0f);
  void Set(int x, int y, Rgba c);
  void Fill(Rgba c);
  void VerticalGradient(Rgba top, Rgba bottom);
  void FillRect(int x, int y, int w, int h, Rgba c);
  void RoundRect(float x, float y, float w, float h, float radius, Rgba c);
  void RoundFrame(float x, float y, float w, float h, float radius, float thickness, Rgba c);
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
  void Ring(float cx, float cy, float r, float thickness, Rgba c);
  void Line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
  void Polygon(const std::vector<float>& xy, Rgba c);

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// Text through FreeType: Latin text in DejaVu Sans Bold, kana in IPA Gothic, the files
// fontconfig finds for them.
enum class Face { Latin, Kana };

struct TextStyle {
  Face face = Face::Latin;
  int pixelHeight = 16;
  Rgba fill = {255, 255, 255, 255};
  Rgba outline = {0, 0, 0, 0};  // alpha 0: no outline
  int outlineWidth = 0;
};

// Draws UTF-8 text centred on (cx, cy), shrinking it until it fits maxWidth (0: no limit).
void DrawTextCentred(Canvas& canvas, const std::string& utf8, float cx, float cy,
                     float maxWidth, TextStyle style);
// The asset's name, small, in the lower left corner (none on small pictures).
void DrawNameLabel(Canvas& canvas, const std::string& name);
bool FontsAvailable(std::string* missing);

}  // namespace mk
