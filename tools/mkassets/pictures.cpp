// Plain shapes and colours that show what a picture is, with its name written small.
#include "tools/mkassets/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

namespace mk {
namespace {

constexpr float kPi = 3.14159265f;

struct Look {
  const Asset& a;
  Canvas& c;
  Rgba c1, c2;
  int w, h, frame;
  std::string text;
};

// A small fixed generator so that every run draws the same speckles.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

TextStyle Caption(int px, Rgba fill, Rgba outline, int outlineWidth) {
  TextStyle s;
  s.pixelHeight = px;
  s.fill = fill;
  s.outline = outline;
  s.outlineWidth = outlineWidth;
  return s;
}

void CentreText(Look& l, float size, Rgba fill, Rgba outline, int ow) {
  if (l.text.empty()) return;
  DrawTextCentred(l.c, l.text, l.w / 2.0f, l.h / 2.0f, l.w * 0.92f,
                  Caption(static_cast<int>(size), fill, outline, ow));
}

void LookBackground(Look& l) {
  l.c.VerticalGradient(l.c1, l.c2);
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x)
      if ((x - y + 48 * 64) % 48 < 10) l.c.Blend(x, y, {255, 255, 255, 14});
  CentreText(l, l.h * 0.14f, {255, 255, 255, 200}, {0, 0, 0, 120}, 3);
}

// Seamless: the pattern is symmetric about the tile's edges.
void LookTile(Look& l) {
  l.c.Fill(l.c1);
  const float rx = l.w / 2.0f, ry = l.h / 2.0f;
  for (float cx : {0.0f, static_cast<float>(l.w)})
    for (float cy : {0.0f, static_cast<float>(l.h)}) l.c.Ellipse(cx, cy, rx * 0.45f, ry * 0.45f, l.c2);
  l.c.Ellipse(rx, ry, rx * 0.45f, ry * 0.45f, l.c2);
  l.c.Ring(rx, ry, rx * 0.3f, 4, Darker(l.c2, 0.85f));
}

void LookPanelBox(Look& l, bool dark) {
  const float r = std::min(l.w, l.h) * 0.2f;
  l.c.RoundRect(0, 0, l.w, l.h, r, l.c1);
  l.c.RoundFrame(1, 1, l.w - 2, l.h - 2, r, std::max(2.0f, l.h * 0.05f), dark ? Rgba{255, 255, 255, 230} : Darker(l.c1, 0.6f));
  const Rgba ink = dark ? Rgba{255, 255, 255, 255} : Darker(l.c1, 0.35f);
  CentreText(l, std::min(l.h * 0.55f, l.w * 0.3f), ink, dark ? Darker(l.c1, 0.5f) : Rgba{255, 255, 255, 200}, 2);
}

void LookLabel(Look& l) {
  l.c.RoundRect(0, 0, l.w, l.h, l.h * 0.3f, WithAlpha(l.c1, 220));
  CentreText(l, l.h * 0.62f, {255, 255, 255, 255}, {0, 0, 0, 160}, 2);
}

// A board with its heading; with cut=, the board fills only the rows the game draws and the
// rows below take another colour, so a wrong source cut shows.
void LookBoard(Look& l) {
  const int h = std::min(l.h, l.a.GetInt("cut", l.h));
  const float r = std::min(l.w, h) * 0.08f;
  l.c.RoundRect(2, 4, l.w - 2, h - 4, r, {0, 0, 0, 90});
  l.c.RoundRect(0, 0, l.w - 4, h - 4, r, l.c1);
  l.c.RoundFrame(6, 6, l.w - 16, h - 16, std::min(l.w, h) * 0.06f, 4, Darker(l.c1, 0.55f));
  const bool cut = h < l.h;
  if (cut) l.c.FillRect(0, h, l.w, l.h - h, {255, 0, 255, 255});
  const int size = cut ? h * 2 / 5 : static_cast<int>(std::min(h * 0.16f, 56.0f));
  DrawTextCentred(l.c, l.text, l.w / 2.0f, cut ? h / 2.0f : h * 0.2f, l.w * 0.85f,
                  Caption(size, Darker(l.c1, 0.3f), {255, 255, 255, 0}, 0));
}

void LookText(Look& l) {
  const float size = std::min(l.h * 0.8f, l.w * 1.6f / std::max<size_t>(1, l.text.size()));
  DrawTextCentred(l.c, l.text, l.w / 2.0f + 4, l.h / 2.0f + 5, l.w * 0.95f, Caption(static_cast<int>(size), {0, 0, 0, 110}, {0, 0, 0, 0}, 0));
  CentreText(l, size, l.c1, l.c2, std::max(2, l.h / 20));
}

void LookBanner(Look& l) {
  l.c.RoundRect(0, l.h * 0.1f, l.w, l.h * 0.8f, l.h * 0.4f, l.c1);
  l.c.RoundFrame(3, l.h * 0.1f + 3, l.w - 6, l.h * 0.8f - 6, l.h * 0.37f, 4, {255, 255, 255, 220});
  const float shift = (l.frame % 4) * 3.0f;
  DrawTextCentred(l.c, l.text, l.w / 2.0f + shift, l.h / 2.0f, l.w * 0.85f,
                  Caption(static_cast<int>(l.h * 0.5f), {255, 255, 255, 255}, Darker(l.c1, 0.5f), 3));
}

void LookFrame(Look& l) {
  const float t = std::max(3.0f, std::min(l.w, l.h) * 0.06f);
  l.c.RoundFrame(0, 0, l.w, l.h, t * 2, t, l.c1);
  l.c.RoundFrame(t * 1.5f, t * 1.5f, l.w - 3 * t, l.h - 3 * t, t, 1.5f, Darker(l.c1, 0.6f));
}

void LookStamp(Look& l) {
  const float t = std::max(4.0f, std::min(l.w, l.h) * 0.05f);
  l.c.RoundRect(t, t, l.w - 2 * t, l.h - 2 * t, l.h * 0.2f, {255, 255, 255, 170});
  l.c.RoundFrame(0, 0, l.w, l.h, l.h * 0.22f, t, l.c1);
  CentreText(l, l.h * 0.32f, l.c1, {255, 255, 255, 255}, 2);
}

// A round figure; the frame number moves its arms so that an animation can be seen.
void LookMascot(Look& l) {
  const float cx = l.w / 2.0f, cy = l.h * 0.55f, r = std::min(l.w, l.h) * 0.36f;
  const float swing = std::sin(l.frame * kPi / 2) * r * 0.5f;
  l.c.Line(cx - r * 0.9f, cy, cx - r * 1.35f, cy - r * 0.4f + swing, r * 0.22f, Darker(l.c1, 0.8f));
  l.c.Line(cx + r * 0.9f, cy, cx + r * 1.35f, cy - r * 0.4f - swing, r * 0.22f, Darker(l.c1, 0.8f));
  l.c.Ellipse(cx, cy, r, r, l.c1);
  l.c.Ellipse(cx - r * 0.35f, cy - r * 0.2f, r * 0.12f, r * 0.16f, {30, 20, 10, 255});
  l.c.Ellipse(cx + r * 0.35f, cy - r * 0.2f, r * 0.12f, r * 0.16f, {30, 20, 10, 255});
  l.c.Line(cx - r * 0.3f, cy + r * 0.35f, cx + r * 0.3f, cy + r * 0.35f, r * 0.1f, {120, 30, 20, 255});
  DrawTextCentred(l.c, std::to_string(l.frame), l.w - 14.0f, 14.0f, 0, Caption(14, {255, 255, 255, 255}, {0, 0, 0, 200}, 1));
}

void LookDot(Look& l) { l.c.Ellipse(l.w * 0.45f, l.h * 0.72f, l.w * 0.2f, l.w * 0.2f, l.c1); }

void LookCross(Look& l) {
  l.c.Ring(l.w / 2.0f, l.h / 2.0f, l.w * 0.45f, 2, l.c1);
  l.c.Line(2, 2, l.w - 2, l.h - 2, 3, l.c1);
  l.c.Line(l.w - 2, 2, 2, l.h - 2, 3, l.c1);
}

// A circular arrow: three quarters of a ring with a head, turning clockwise (mirrored: turning
// counter-clockwise, as the large griddle's arrow is stored).
void DrawTurnArrow(Look& l, bool counterClockwise) {
  const float cx = l.w / 2.0f, cy = l.h / 2.0f, r = l.w * 0.38f, t = l.w * 0.09f;
  const float side = counterClockwise ? -1.0f : 1.0f;
  for (float a = -0.5f * kPi; a < kPi; a += 0.02f)
    l.c.Ellipse(cx + side * r * std::cos(a), cy + r * std::sin(a), t / 2, t / 2, l.c1);
  const float hx = cx + side * r * std::cos(kPi), hy = cy + r * std::sin(kPi);
  l.c.Polygon({hx - t * 1.6f, hy, hx + t * 1.6f, hy, hx, hy - t * 2.2f}, l.c1);
}

void LookArrow(Look& l) { DrawTurnArrow(l, false); }
void LookArrowCounter(Look& l) { DrawTurnArrow(l, true); }

void LookBurnt(Look& l) {
  for (int k = 0; k < 14; ++k) {
    const uint32_t r = Hash(k * 7919u);
    const float ang = (r % 360) * kPi / 180, d = (r >> 9) % 100 / 100.0f * l.w * 0.25f;
    l.c.Ellipse(l.w / 2.0f + d * std::cos(ang), l.h / 2.0f + d * std::sin(ang), l.w * 0.18f, l.h * 0.16f, WithAlpha(l.c1, 150));
  }
}

void LookSmoke(Look& l) {
  for (int k = 0; k < 6; ++k) {
    const float a = k * kPi / 3 + l.frame * 0.5f;
    const float d = l.w * (0.12f + 0.04f * l.frame);
    l.c.Ellipse(l.w / 2.0f + d * std::cos(a), l.h / 2.0f + d * std::sin(a) - l.frame * 3.0f, l.w * 0.2f, l.h * 0.2f, WithAlpha(l.c1, 90));
  }
}

void LookPop(Look& l) {
  const float cx = l.w / 2.0f, cy = l.h / 2.0f, r = l.w * (0.2f + 0.06f * l.frame);
  std::vector<float> star;
  for (int k = 0; k < 16; ++k) {
    const float rr = (k % 2) ? r * 0.5f : r, a = k * kPi / 8;
    star.push_back(cx + rr * std::cos(a));
    star.push_back(cy + rr * std::sin(a));
  }
  l.c.Polygon(star, WithAlpha(l.c1, static_cast<uint8_t>(255 - l.frame * 35)));
}

void LookRing(Look& l) {
  const float r = l.w * (l.frame ? 0.44f : 0.38f);
  l.c.Ring(l.w / 2.0f, l.h / 2.0f, r, l.w * 0.07f, l.c1);
  l.c.Ring(l.w / 2.0f, l.h / 2.0f, r * 0.6f, l.w * 0.04f, WithAlpha(l.c1, 160));
}

void LookPick(Look& l) {
  l.c.Line(l.w * 0.5f, l.h * 0.98f, l.w * 0.5f, l.h * 0.25f, l.w * 0.12f, l.c1);
  l.c.RoundRect(l.w * 0.25f, 2, l.w * 0.5f, l.h * 0.3f, 6, {150, 90, 40, 255});
}

void LookCup(Look& l) {
  Canvas& c = l.c;
  const float tilt = l.frame ? 0.35f : 0.0f;  // frame 1 leans over to pour
  const float cx = l.w / 2.0f, cy = l.h / 2.0f, s = l.w * 0.35f;
  auto rot = [&](float x, float y, std::vector<float>& out) {
    out.push_back(cx + x * std::cos(tilt) - y * std::sin(tilt));
    out.push_back(cy + x * std::sin(tilt) + y * std::cos(tilt));
  };
  std::vector<float> body;
  rot(-s, -s, body); rot(s, -s, body); rot(s * 0.7f, s, body); rot(-s * 0.7f, s, body);
  c.Polygon(body, l.c1);
  std::vector<float> handle;
  rot(s, -s * 0.5f, handle); rot(s * 1.4f, -s * 0.4f, handle); rot(s * 1.3f, s * 0.3f, handle); rot(s * 0.85f, s * 0.3f, handle);
  c.Polygon(handle, Darker(l.c1, 0.8f));
  if (l.frame) c.Ellipse(cx - s * 1.1f, cy + s * 0.9f, s * 0.18f, s * 0.4f, {240, 220, 150, 255});
}

void LookBrush(Look& l) {
  l.c.Line(l.w * 0.5f, 4, l.w * 0.5f, l.h * 0.6f, l.w * 0.12f, {120, 70, 30, 255});
  l.c.RoundRect(l.w * 0.2f, l.h * 0.55f, l.w * 0.6f, l.h * 0.4f, 8, l.c1);
}

void LookBurst(Look& l) {
  LookPop(l);
  DrawTextCentred(l.c, "FULL!", l.w / 2.0f, l.h / 2.0f, l.w * 0.6f, Caption(l.h / 3, {255, 255, 255, 255}, {160, 60, 0, 255}, 2));
}

void LookHand(Look& l) {
  l.c.Ellipse(l.w / 2.0f, l.h * 0.62f, l.w * 0.3f, l.h * 0.26f, l.c1);
  l.c.RoundRect(l.w * 0.42f, l.h * (0.12f + 0.05f * l.frame), l.w * 0.16f, l.h * 0.5f, l.w * 0.08f, l.c1);
  DrawTextCentred(l.c, "TOUCH", l.w / 2.0f, l.h * 0.9f, l.w * 0.9f, Caption(18, {255, 80, 80, 255}, {255, 255, 255, 255}, 2));
}

void LookLogo(Look& l) {
  l.c.Fill(l.c1);
  if (l.w < 1000) {  // title logo: a rounded plate with the name
    l.c.Fill({0, 0, 0, 0});
    l.c.RoundRect(0, 0, l.w, l.h, l.h * 0.3f, WithAlpha(l.c1, 240));
  }
  DrawTextCentred(l.c, l.text, l.w / 2.0f, l.h / 2.0f, l.w * 0.85f, Caption(static_cast<int>(l.h * 0.22f), l.c2, {255, 255, 255, 255}, 3));
}

void LookCursor(Look& l) { l.c.RoundFrame(0, 0, l.w, l.h, 14, 6, l.c1); }

void LookBar(Look& l) { l.c.RoundRect(0, l.h * 0.3f, l.w, l.h * 0.4f, l.h * 0.2f, l.c1); }

// A shop curtain: three panels split from a little below the top, a band at the top.
void LookCloth(Look& l) {
  l.c.Fill(l.c1);
  const Rgba line = Mix(l.c1, l.c2, 0.35f);
  for (int p = 1; p < 3; ++p) l.c.Line(l.w * p / 3.0f, l.h * 0.18f, l.w * p / 3.0f, l.h, 4, line);
  l.c.FillRect(0, 0, l.w, static_cast<int>(l.h * 0.12f), Darker(l.c1, 0.7f));
  for (int k = 0; k < 30; ++k) l.c.Ellipse(14.0f + k * 29.0f, l.h * 0.06f, 5, 5, line);
  DrawTextCentred(l.c, "CLOTH " + l.text, l.w - 60.0f, l.h - 16.0f, 110, Caption(16, WithAlpha(l.c2, 160), {0, 0, 0, 0}, 0));
}

void LookMark(Look& l) {
  DrawMark(l.c, l.a.GetInt("shape", 0), l.w / 2.0f, l.h / 2.0f, std::min(l.w, l.h) * 0.42f, l.c1);
  DrawTextCentred(l.c, std::to_string(l.a.GetInt("shape", 0)), l.w / 2.0f, l.h / 2.0f, 0, Caption(std::min(l.w, l.h) / 3, {255, 255, 255, 255}, {0, 0, 0, 160}, 1));
}

// White on transparent: the curtain tints its title with the cloth's text colour.
void LookTitle(Look& l) {
  DrawTextCentred(l.c, l.text, l.w / 2.0f, l.h / 2.0f, l.w * 0.95f, Caption(static_cast<int>(l.h * 0.7f), {255, 255, 255, 255}, {0, 0, 0, 0}, 0));
}

void LookBall(Look& l) {
  l.c.Ellipse(l.w / 2.0f, l.h / 2.0f, l.w * 0.42f, l.h * 0.42f, l.c1);
  l.c.Ellipse(l.w * 0.4f, l.h * 0.38f, l.w * 0.12f, l.h * 0.08f, {255, 255, 255, 140});
}

// Burst cells: a puff that grows with the cell number.
void LookSteam(Look& l) {
  int cw = 32, ch = 32;
  l.a.GetSize("cells", &cw, &ch);
  for (int cell = 0; cell < (l.w / cw) * (l.h / ch); ++cell) {
    const float cx = (cell % (l.w / cw)) * cw + cw / 2.0f, cy = (cell / (l.w / cw)) * ch + ch / 2.0f;
    const float r = cw * (0.18f + 0.035f * cell);
    l.c.Ellipse(cx, cy, r, r, WithAlpha(l.c1, static_cast<uint8_t>(230 - cell * 18)));
  }
}

void LookFirework(Look& l) {
  int cw = 200, ch = 170;
  l.a.GetSize("cells", &cw, &ch);
  const int columns = l.w / cw, frames = l.a.GetInt("frames", 30);
  const float cellH = l.a.GetInt("frames", 30) == 30 ? 170.6666f : static_cast<float>(ch);
  for (int f = 0; f < frames; ++f) {
    const float cx = (f % columns) * cw + cw / 2.0f, cy = (f / columns) * cellH + cellH / 2.0f;
    const float t = static_cast<float>(f + 1) / frames, r = std::min<float>(cw, cellH) * 0.45f * t;
    for (int k = 0; k < 16; ++k) {
      const float a = k * kPi / 8;
      l.c.Ellipse(cx + r * std::cos(a), cy + r * std::sin(a), 4, 4, WithAlpha(l.c1, static_cast<uint8_t>(255 * (1.0f - 0.8f * t))));
    }
  }
}

// Mesh textures, laid out for the meshes' texture coordinates.
void LookPlate(Look& l) {
  l.c.Fill(l.c1);
  for (int y = 0; y < l.h; y += 8)
    for (int x = 0; x < l.w; x += 8) l.c.FillRect(x, y, 4, 4, WithAlpha({255, 255, 255, 255}, static_cast<uint8_t>(Hash(x * 31 + y) % 12)));
  if (l.a.GetInt("holes", 20) == 0) {
    l.c.Ellipse(l.w / 2.0f, l.h / 2.0f, l.w * 0.25f, l.h * 0.33f, Darker(l.c1, 0.5f));
    return;
  }
  // The plate mesh spans x -7.7..7.7 and z -6.3..6.3 over u and v.
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 5; ++col) {
      const float x = -5.71425f + 2.85f * col, z = 4.275f - 2.85f * r;
      const float u = (x + 7.7f) / 15.4f, v = (6.3f - z) / 12.6f;
      l.c.Ellipse(u * l.w, v * l.h, 1.35f / 15.4f * l.w, 1.35f / 12.6f * l.h, Darker(l.c1, 0.45f));
    }
}

void LookBatter(Look& l) {
  l.c.Fill(l.c1);
  for (int k = 0; k < 8; ++k) l.c.Line(0, k * l.h / 8.0f, l.w, k * l.h / 8.0f + 4, 2, Darker(l.c1, 0.9f));
}

// Equirectangular: the upper half one colour, the lower half another, with stripes that
// show the ball turning.
void LookBallTexture(Look& l) {
  l.c.Fill(l.c1);
  l.c.FillRect(0, l.h / 2, l.w, l.h - l.h / 2, l.c2);
  for (int k = 0; k < 8; ++k) l.c.Line(k * l.w / 8.0f, 0, k * l.w / 8.0f, l.h, 2, Darker(l.c1, 0.75f));
  DrawTextCentred(l.c, l.text.empty() ? "KURU" : l.text, l.w / 4.0f, l.h / 4.0f, l.w / 2.0f, Caption(l.h / 5, {255, 255, 255, 220}, {0, 0, 0, 120}, 1));
}

void LookWood(Look& l) {
  l.c.Fill(l.c1);
  for (int k = 0; k < l.h; k += 16) l.c.Line(0, k, l.w, k, 2, Darker(l.c1, 0.7f));
}

void LookGlobe(Look& l) {
  l.c.Fill(l.c1);
  for (int k = 0; k < 7; ++k) {
    const uint32_t r = Hash(k * 104729u);
    l.c.Ellipse(r % l.w, (r >> 10) % l.h, l.w * 0.08f + (r >> 20) % 20, l.h * 0.1f, l.c2);
  }
}

void LookMoon(Look& l) {
  l.c.Fill(l.c1);
  for (int k = 0; k < 18; ++k) {
    const uint32_t r = Hash(k * 7727u + 1);
    l.c.Ring(r % l.w, (r >> 10) % l.h, 4.0f + (r >> 20) % 10, 2, l.c2);
  }
}

void LookFootball(Look& l) {
  l.c.Fill(l.c1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 2 == 0) l.c.Ellipse((x + 0.5f) * l.w / 8, (y + 0.5f) * l.h / 4, l.w / 24.0f, l.h / 12.0f, l.c2);
}

void LookFigure(Look& l) {
  l.c.Fill(l.c1);
  l.c.FillRect(0, l.h * 3 / 4, l.w, l.h / 4, l.c2);
  l.c.Ellipse(l.w * 0.22f, l.h * 0.35f, l.w * 0.03f, l.h * 0.05f, {30, 20, 10, 255});
  l.c.Ellipse(l.w * 0.28f, l.h * 0.35f, l.w * 0.03f, l.h * 0.05f, {30, 20, 10, 255});
}

void LookError(Look& l) {
  l.c.Fill(l.c1);
  l.c.RoundFrame(4, 4, l.w - 8, l.h - 8, 12, 6, {200, 30, 60, 255});
  DrawTextCentred(l.c, "!", l.w / 2.0f, l.h * 0.3f, 0, Caption(static_cast<int>(l.h * 0.32f), {220, 30, 60, 255}, {0, 0, 0, 0}, 0));
  // The lower third stays plain: the error number is written there.
}

void LookCampaign(Look& l) {
  l.c.VerticalGradient(l.c1, Mix(l.c1, l.c2, 0.3f));
  DrawTextCentred(l.c, l.text, l.w / 2.0f, l.h * 0.16f, l.w * 0.8f, Caption(static_cast<int>(l.h * 0.09f), l.c2, {255, 255, 255, 255}, 2));
  const int hole = l.a.GetInt("hole", 0);
  if (hole > 0) {
    const float x = (l.w - hole) / 2.0f, y = (l.h - hole) / 2.0f;
    l.c.RoundFrame(x - 8, y - 8, hole + 16.0f, hole + 16.0f, 6, 4, l.c2);
  }
  for (int k = 0; k < 12; ++k) l.c.Ellipse(40.0f + k * (l.w - 80) / 11.0f, l.h - 30.0f, 10, 10, WithAlpha(l.c2, 150));
}

// The maker's logo alone: the launcher shows it before the game and again after it has ended.
void LookSplash(Look& l) {
  l.c.Fill(l.c1);
  l.c.RoundFrame(20, 20, l.w - 40, l.h - 40, 30, 6, l.c2);
  DrawTextCentred(l.c, l.text, l.w / 2.0f, l.h / 2.0f, l.w * 0.8f, Caption(static_cast<int>(l.h * 0.18f), l.c2, {0, 0, 0, 0}, 0));
}

using LookFn = std::function<void(Look&)>;

const std::map<std::string, LookFn>& Looks() {
  static const std::map<std::string, LookFn> looks = {
      {"bg", LookBackground}, {"tile", LookTile}, {"label", LookLabel}, {"board", LookBoard},
      {"text", LookText}, {"banner", LookBanner}, {"frame", LookFrame}, {"stamp", LookStamp},
      {"mascot", LookMascot}, {"dot", LookDot}, {"cross", LookCross}, {"arrow", LookArrow}, {"arrow_ccw", LookArrowCounter},
      {"burnt", LookBurnt}, {"smoke", LookSmoke}, {"pop", LookPop}, {"ring", LookRing},
      {"pick", LookPick}, {"cup", LookCup}, {"brush", LookBrush}, {"burst", LookBurst},
      {"hand", LookHand}, {"logo", LookLogo}, {"cursor", LookCursor}, {"bar", LookBar},
      {"cloth", LookCloth}, {"mark", LookMark}, {"title", LookTitle}, {"ball", LookBall},
      {"steam", LookSteam}, {"firework", LookFirework}, {"plate", LookPlate},
      {"batter", LookBatter}, {"balltex", LookBallTexture}, {"wood", LookWood},
      {"globe", LookGlobe}, {"moon", LookMoon}, {"football", LookFootball},
      {"figure", LookFigure}, {"error", LookError}, {"campaign", LookCampaign},
      {"splash", LookSplash}, {"panel", [](Look& l) { LookPanelBox(l, true); }},
  };
  return looks;
}

// Looks that are the picture's whole content, without the small name on them.
bool Unlabelled(const std::string& look) {
  return look == "title" || look == "dot" || look == "cross" || look == "tile" || look == "steam" ||
         look == "firework" || look == "splash";
}

}  // namespace

Canvas DrawPicture(const Asset& a) {
  if (a.kind == "glyphs") return DrawGlyphSheet(a);
  if (a.kind == "kana") return DrawKanaSheet(a);
  if (a.kind == "glyph") return DrawGlyph(a);
  if (a.kind == "panel") return DrawPanel(a);
  int w = 0, h = 0;
  if (!a.GetSize("size", &w, &h)) throw std::runtime_error("manifest line " + std::to_string(a.line) + ": picture without size");
  Canvas c(w, h);
  const std::string rgb = a.Get("rgb");
  const size_t comma = rgb.find(',');
  Look l{a, c, ParseRgb(rgb.substr(0, comma), {200, 200, 200, 255}),
         ParseRgb(comma == std::string::npos ? "" : rgb.substr(comma + 1), {40, 40, 40, 255}), w, h,
         a.GetInt("frame", 0), a.Get("text")};
  const std::string look = a.Get("look", "board");
  const auto it = Looks().find(look);
  if (it == Looks().end()) throw std::runtime_error("manifest line " + std::to_string(a.line) + ": unknown look " + look);
  it->second(l);
  if (!Unlabelled(look)) DrawNameLabel(c, a.name);
  return c;
}

}  // namespace mk
