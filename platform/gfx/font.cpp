#include "platform/gfx/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/gfx/font_file.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/text_line_cache.h"
#include "platform/gfx/texture.h"
#include "platform/os/text.h"

namespace plat {
namespace {

// The cabinet's GUI face is a proportional Japanese sans whose cell is its em; this one has the
// same build, Latin and kana, in a regular and a bold weight.
constexpr const char* kGuiFace = "BIZ UDPGothic";
constexpr int kNormalWeight = 400;  // what a weight of 0 ("don't care") stands for
constexpr int kTabColumns = 8;
constexpr uint32_t kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// A page of the operator screens draws some 40 lines; the bound keeps a few pages.
constexpr size_t kDefaultCachedLines = 128;
constexpr size_t kCachedLineBytes = 8u << 20;

size_t g_cachedLines = kDefaultCachedLines;

struct TextVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(TextVertex) == 28);

// The largest point size whose cell height is at most `cell` pixels.
int FitPointSize(TTF_Font* font, int cell) {
  TTF_SetFontSize(font, cell);
  int pt = std::max(1, cell * cell / std::max(1, TTF_FontHeight(font)));
  TTF_SetFontSize(font, pt);
  while (pt > 1 && TTF_FontHeight(font) > cell) TTF_SetFontSize(font, --pt);
  for (;;) {
    TTF_SetFontSize(font, pt + 1);
    if (TTF_FontHeight(font) > cell) break;
    ++pt;
  }
  TTF_SetFontSize(font, pt);
  return pt;
}

// The file fontconfig matches to a family at a weight. The system's text is Shift-JIS, so the
// match must cover Japanese: a family that is missing falls back to a Japanese face, not a
// Latin one.
std::optional<FontFile> MatchFace(const char* family, uint32_t weight) {
  const int openType = weight == 0 ? kNormalWeight : static_cast<int>(std::min<uint32_t>(weight, 1000));
  return FindFontFile({family, openType, "ja", false});
}

uint32_t NextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p *= 2;
  return p;
}

// The device states a text draw sets, kept to be put back afterwards.
constexpr std::array<std::pair<uint32_t, uint32_t>, 8> kRenderStates{{
    {D3DRS_ALPHABLENDENABLE, 1},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, 1},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
}};
struct StageState {
  uint32_t stage, type, value;
};
constexpr std::array<StageState, 8> kStageStates{{
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
}};
constexpr std::array<std::pair<uint32_t, uint32_t>, 5> kSamplerStates{{
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
}};

// Sets the text draw's states on construction and puts the caller's back on destruction.
class StateScope {
 public:
  StateScope(GlDevice& device, Texture* texture, const Viewport& clip) : device_(device) {
    for (size_t i = 0; i < kRenderStates.size(); ++i) {
      render_[i] = device.GetRenderState(kRenderStates[i].first);
      device.SetRenderState(kRenderStates[i].first, kRenderStates[i].second);
    }
    for (size_t i = 0; i < kStageStates.size(); ++i) {
      stage_[i] = device.GetTextureStageState(kStageStates[i].stage, kStageStates[i].type);
      device.SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, kStageStates[i].value);
    }
    for (size_t i = 0; i < kSamplerStates.size(); ++i) {
      sampler_[i] = device.GetSamplerState(0, kSamplerStates[i].first);
      device.SetSamplerState(0, kSamplerStates[i].first, kSamplerStates[i].second);
    }
    texture_ = device.GetTexture(0);
    device.SetTexture(0, texture);
    fvf_ = device.GetFVF();
    device.SetFVF(kTextFvf);
    device.GetViewport(&viewport_);
    device.SetViewport(clip);
  }
  ~StateScope() {
    for (size_t i = 0; i < kRenderStates.size(); ++i) device_.SetRenderState(kRenderStates[i].first, render_[i]);
    for (size_t i = 0; i < kStageStates.size(); ++i)
      device_.SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, stage_[i]);
    for (size_t i = 0; i < kSamplerStates.size(); ++i)
      device_.SetSamplerState(0, kSamplerStates[i].first, sampler_[i]);
    device_.SetTexture(0, texture_);
    device_.SetFVF(fvf_);
    device_.SetViewport(viewport_);
  }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  GlDevice& device_;
  std::array<uint32_t, kRenderStates.size()> render_{};
  std::array<uint32_t, kStageStates.size()> stage_{};
  std::array<uint32_t, kSamplerStates.size()> sampler_{};
  Texture* texture_ = nullptr;
  uint32_t fvf_ = 0;
  Viewport viewport_{};
};

class TtfFont final : public Font {
 public:
  TtfFont(GlDevice* device, TTF_Font* font, const TextMetrics& metrics)
      : device_(device), font_(font), metrics_(metrics), lines_(g_cachedLines, kCachedLineBytes) {
    device_->AddRef();
  }
  ~TtfFont() override {
    lines_.Clear();
    cache_.reset();
    TTF_CloseFont(font_);
    TTF_Quit();
    device_->Release();
  }
  TtfFont(const TtfFont&) = delete;
  TtfFont& operator=(const TtfFont&) = delete;

  HRESULT GetTextMetrics(TextMetrics* out) const override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = metrics_;
    return D3D_OK;
  }

  int32_t DrawText(const char* sjis, int32_t count, const TextRect& rect, uint32_t format, uint32_t colour) override;

  // The kept lines are managed textures and stay; the scratch texture is in the default pool.
  HRESULT OnLostDevice() override {
    cache_.reset();
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return D3D_OK; }  // the scratch comes back at the next draw

 private:
  bool Clip(const TextRect& rect, uint32_t format, Viewport& clip) const;
  // The viewport a quad of the current line is drawn in (see DrawText).
  Viewport QuadClip(int32_t top, uint32_t h) const;
  void DrawLine(const std::string& utf8, int32_t left, int32_t y, uint32_t colour);
  // Draws a run of text without tabs; its pen advance.
  int32_t DrawSegment(const std::string& utf8, int32_t x, int32_t y, uint32_t colour);
  bool Rasterise(const std::string& utf8, std::vector<uint32_t>* pixels, uint32_t* w, uint32_t* h) const;
  const TextLine* KeptLine(const std::string& utf8);
  void DrawQuad(Texture* texture, uint32_t w, uint32_t h, int32_t x, int32_t y, uint32_t colour);
  Texture* Cache(uint32_t w, uint32_t h);

  GlDevice* device_;
  TTF_Font* font_;
  TextMetrics metrics_;
  TextLineCache lines_;
  std::unique_ptr<Texture> cache_;  // scratch for lines that are not kept
  // Of the draw under way: the clip, and whether the current line's cell lies inside it.
  Viewport clip_{};
  bool wholeCell_ = false;
};

bool TtfFont::Clip(const TextRect& rect, uint32_t format, Viewport& clip) const {
  const auto tw = static_cast<int32_t>(device_->TargetWidth());
  const auto th = static_cast<int32_t>(device_->TargetHeight());
  TextRect r = (format & DT_NOCLIP) ? TextRect{0, 0, tw, th} : rect;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, tw);
  r.bottom = std::min(r.bottom, th);
  if (r.right <= r.left || r.bottom <= r.top) return false;
  clip = Viewport{uint32_t(r.left), uint32_t(r.top), uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), 0, 1};
  return true;
}

Texture* TtfFont::Cache(uint32_t w, uint32_t h) {
  if (cache_ && cache_->LevelWidth(0) >= w && cache_->LevelHeight(0) >= h) return cache_.get();
  const uint32_t cw = NextPowerOfTwo(std::max(w, cache_ ? cache_->LevelWidth(0) : 256u));
  const uint32_t ch = NextPowerOfTwo(std::max(h, cache_ ? cache_->LevelHeight(0) : 32u));
  cache_.reset();
  device_->CreateTexture(cw, ch, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cache_);
  return cache_.get();
}

bool TtfFont::Rasterise(const std::string& utf8, std::vector<uint32_t>* pixels, uint32_t* w, uint32_t* h) const {
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return false;
  *w = static_cast<uint32_t>(argb->w);
  *h = static_cast<uint32_t>(argb->h);
  pixels->resize(size_t(*w) * *h);
  for (uint32_t row = 0; row < *h; ++row) {
    const auto* src = static_cast<const uint8_t*>(argb->pixels) + size_t(row) * size_t(argb->pitch);
    std::copy_n(reinterpret_cast<const uint32_t*>(src), *w, pixels->begin() + ptrdiff_t(size_t(row) * *w));
  }
  SDL_FreeSurface(argb);
  return true;
}

const TextLine* TtfFont::KeptLine(const std::string& utf8) {
  if (!lines_.Keeps()) return nullptr;
  if (const TextLine* kept = lines_.Find(utf8)) return kept;
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  if (!Rasterise(utf8, &pixels, &w, &h)) return nullptr;
  // Power-of-two sides, as the scratch texture has: both are sampled at the same coordinates.
  TextLine line;
  if (device_->CreateTexture(NextPowerOfTwo(w), NextPowerOfTwo(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                             &line.texture) < 0 ||
      line.texture->WriteRect(0, 0, 0, w, h, pixels.data()) < 0)
    return nullptr;
  line.width = w;
  line.height = h;
  int advance = 0;
  TTF_SizeUTF8(font_, utf8.c_str(), &advance, nullptr);
  line.advance = advance;
  return lines_.Add(utf8, std::move(line));
}

// The face's glyphs reach past its declared descent (a 26-pixel cell holds 3 rows under the
// baseline; g, j, p, q and y draw into a fourth), and the line's picture holds that ink below
// the cell. A line whose cell lies inside the clip keeps it, as a line whose glyphs all fit
// their cell would: the clip grows down to the picture's foot. A line cut by the clip stays cut
// at it.
Viewport TtfFont::QuadClip(int32_t top, uint32_t h) const {
  Viewport v = clip_;
  const int64_t foot = std::min<int64_t>(int64_t(top) + h, device_->TargetHeight());
  if (wholeCell_ && foot > int64_t(v.y) + v.height) v.height = uint32_t(foot - v.y);
  return v;
}

void TtfFont::DrawQuad(Texture* texture, uint32_t w, uint32_t h, int32_t x, int32_t y, uint32_t colour) {
  device_->SetViewport(QuadClip(y, h));
  device_->SetTexture(0, texture);
  // Texel centres onto pixel centres: the quad's edges lie half a pixel up and left.
  const float x0 = float(x) - 0.5f, y0 = float(y) - 0.5f;
  const float u1 = float(w) / float(texture->LevelWidth(0)), v1 = float(h) / float(texture->LevelHeight(0));
  const TextVertex quad[4] = {{x0, y0, 0, 1, colour, 0, 0},
                              {x0 + float(w), y0, 0, 1, colour, u1, 0},
                              {x0, y0 + float(h), 0, 1, colour, 0, v1},
                              {x0 + float(w), y0 + float(h), 0, 1, colour, u1, v1}};
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TextVertex));
}

int32_t TtfFont::DrawSegment(const std::string& utf8, int32_t x, int32_t y, uint32_t colour) {
  if (utf8.empty()) return 0;
  if (const TextLine* kept = KeptLine(utf8)) {
    DrawQuad(kept->texture.get(), kept->width, kept->height, x, y, colour);
    return kept->advance;
  }
  // Not kept (no cache, or a line beyond its bounds): drawn through the scratch texture.
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  int advance = 0;
  TTF_SizeUTF8(font_, utf8.c_str(), &advance, nullptr);
  if (!Rasterise(utf8, &pixels, &w, &h)) return advance;
  Texture* cache = Cache(w, h);
  if (!cache || cache->WriteRect(0, 0, 0, w, h, pixels.data()) < 0) return advance;
  DrawQuad(cache, w, h, x, y, colour);
  return advance;
}

void TtfFont::DrawLine(const std::string& utf8, int32_t left, int32_t y, uint32_t colour) {
  const int32_t tab = std::max(1, metrics_.aveCharWidth * kTabColumns);
  int32_t x = left;
  size_t start = 0;
  for (;;) {
    const size_t end = utf8.find('\t', start);
    const std::string segment = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const int32_t w = DrawSegment(segment, x, y, colour);
    if (end == std::string::npos) break;
    x = left + ((x + w - left) / tab + 1) * tab;
    start = end + 1;
  }
}

int32_t TtfFont::DrawText(const char* sjis, int32_t count, const TextRect& rect, uint32_t format,
                          uint32_t colour) {
  if (!sjis) return 0;
  const std::string_view text = count < 0 ? std::string_view(sjis) : std::string_view(sjis, size_t(count));
  const std::string utf8 = SjisToUtf8(text);
  int32_t lines = 0;
  {
    const bool visible = Clip(rect, format, clip_);
    std::unique_ptr<StateScope> scope;
    if (visible) scope = std::make_unique<StateScope>(*device_, nullptr, clip_);
    size_t start = 0;
    for (;;) {
      const size_t end = utf8.find('\n', start);
      std::string line = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const int32_t top = rect.top + lines * metrics_.height;
      wholeCell_ = (format & DT_NOCLIP) || int64_t(top) + metrics_.height <= rect.bottom;
      if (visible) DrawLine(line, rect.left, top, colour);
      ++lines;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return lines * metrics_.height;
}

}  // namespace

const char* DefaultGuiFontFace() { return kGuiFace; }

void SetCachedTextLines(size_t lines) { g_cachedLines = lines; }

HRESULT CreateFont(GlDevice* device, const FontDesc& desc, std::unique_ptr<Font>* out) {
  if (!out) return D3DERR_INVALIDCALL;
  out->reset();
  if (!device || desc.height == 0) return D3DERR_INVALIDCALL;
  if (TTF_Init() != 0) return E_FAIL;
  const int cell = desc.height > 0 ? desc.height : 0;
  const int em = desc.height < 0 ? -desc.height : desc.height;
  TTF_Font* font = nullptr;
  if (const auto face = MatchFace(desc.faceName, desc.weight))
    font = TTF_OpenFontIndex(face->path.c_str(), em, face->index);
  if (!font) {
    TTF_Quit();
    return E_FAIL;
  }
  if (desc.italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
  if (cell > 0) FitPointSize(font, cell);
  TextMetrics m;
  m.height = cell > 0 ? cell : TTF_FontHeight(font);
  m.ascent = TTF_FontAscent(font);
  m.descent = m.height - m.ascent;
  int advance = 0;
  TTF_GlyphMetrics32(font, 'x', nullptr, nullptr, nullptr, nullptr, &advance);
  m.aveCharWidth = advance;
  TTF_GlyphMetrics32(font, 'W', nullptr, nullptr, nullptr, nullptr, &advance);
  m.maxCharWidth = advance;
  *out = std::make_unique<TtfFont>(device, font, m);
  return D3D_OK;
}

}  // namespace plat
