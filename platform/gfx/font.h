#pragma once
// Fonts on the GL device: a font made from a description draws Shift-JIS text into a
// rectangle (left and top aligned, new lines, tabs expanded to eight average character widths,
// clipped unless DT_NOCLIP, modulated by the colour) and reports its metrics. A line whose cell
// lies inside the rectangle keeps the ink its glyphs hang below the cell. Text is
// converted to UTF-8 at the draw. A draw leaves the device's states as it found them.
//
// The face is the one fontconfig matches to the description's face name and weight among the
// faces with Japanese glyphs, sized so that the cell height (ascent + descent) is the requested
// height in pixels; a negative height is the character height (the em) instead.
//
// A line drawn once is kept as a texture (see TextLineCache) and drawn from it while its text
// is unchanged; the colour is applied at the draw, so one texture serves every colour.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/d3d_types.h"

namespace plat {

class GlDevice;

struct FontDesc {
  int32_t height = 0;
  uint32_t width = 0;
  uint32_t weight = 0;
  uint32_t mipLevels = 1;
  bool italic = false;
  uint8_t charSet = 1;  // DEFAULT_CHARSET
  uint8_t outputPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char faceName[32] = {};
};

struct TextMetrics {
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
};

struct TextRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class Font {
 public:
  virtual ~Font() = default;
  virtual HRESULT GetTextMetrics(TextMetrics* out) const = 0;
  // count -1: up to the terminator. The height of the text drawn, 0 when nothing was.
  virtual int32_t DrawText(const char* sjis, int32_t count, const TextRect& rect, uint32_t format,
                           uint32_t colour) = 0;
  // The font's own device state goes before a reset and comes back after it.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

HRESULT CreateFont(GlDevice* device, const FontDesc& desc, std::unique_ptr<Font>* out);

// The face of the stock GUI font: a Japanese sans with a bold weight.
const char* DefaultGuiFontFace();

// How many rasterised lines each font created from now on keeps as textures (0: every draw
// rasterises its text afresh). For tests and benchmarks that compare the two.
void SetCachedTextLines(size_t lines);

}  // namespace plat
