// Placeholder art: turns a picture entry of the manifest into pixels.
#pragma once

#include "tools/mkassets/canvas.h"
#include "tools/mkassets/manifest.h"

namespace mk {

Canvas DrawPicture(const Asset& asset);

// Pieces DrawPicture is built from, in their own files.
Canvas DrawGlyphSheet(const Asset& asset);  // kind glyphs: digits and the colon in cells
Canvas DrawKanaSheet(const Asset& asset);   // kind kana: the name alphabet in cells
Canvas DrawGlyph(const Asset& asset);       // kind glyph: one digit per picture
Canvas DrawPanel(const Asset& asset);       // kind panel: a button panel in one state
void DrawMark(Canvas& canvas, int shape, float cx, float cy, float r, Rgba colour);  // ten emblems

std::string Utf8(char16_t c);

}  // namespace mk
