// The bitmap font: a glyph sheet picture of 16 cells a row plus a "FONTHDR"
// resource with the cell size and the advance width of each code.
#pragma once

#include <cstdint>

#include "graphics/surface.h"
#include "platform/wince.h"

struct Font {
  std::int32_t cellWidth;
  std::int32_t cellHeight;  // also the line height
  // Pen advance of codes 0-127; code 127 advances 0. Codes above 127 have
  // no entry: they measure 0 and draw nothing.
  std::int16_t advance[128];
  // Cell of code c at ((c % 16) * cellWidth, (c / 16) * cellHeight); a pixel
  // is ink where it differs from the key, the sheet's top-left pixel.
  Surface* sheet;
};

// The font TextWidth measures with; null at start.
extern Font* CurrentFont;

// The sheet picture and the "FONTHDR" resource of the same id, or null
// (nothing is left allocated).
Font* LoadFont(HINSTANCE instance, int id);

// Makes the font current and returns the one that was.
Font* SelectFont(Font* font);

// Width in pixels of the widest line of a zero-terminated text in the
// current font (0 when there is none); a line feed starts a new line.
std::int32_t TextWidth(const char* text);

// Frees the font's sheet and record; null frees the current font. The
// current font is left as it is, so a freed current font must not be used.
void FreeFont(Font* font);
