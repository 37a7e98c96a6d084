// The fixed 3-3-2 palette, colour matching against it, and the grey level
// each palette index shows as on 2- and 4-bit screens.
#pragma once

#include <cstdint>

#include "platform/wince.h"

// Builds the 3-3-2 palette; null when the logical palette cannot be had.
HPALETTE CreateDemoPalette();

// Index of the Graphics.paletteEntries colour nearest to a packed colour (red in bits
// 0..7, green 8..15, blue 16..23); the lowest index wins a tie.
int NearestColour(COLORREF colour);

// Translates count pixels from a picture's colour table (blue, green, red,
// reserved entries, at most 256) to palette indices. A source byte at or
// above the table's entry count becomes index 0.
void RemapPixels(std::uint8_t* destination, const std::uint8_t* source, const RGBQUAD* table,
                 std::int32_t entries, std::int32_t count);

// Twice the luminance of a palette entry, clipped to 255.
int GreyLevel(const PALETTEENTRY& entry);

// Graphics.greyTable[i] := GreyLevel(Graphics.paletteEntries[i]) >> Graphics.greyShift; nothing
// when Graphics.greyShift is 0.
void FillGreyTable();
