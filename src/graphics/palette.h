// The fixed 3-3-2 palette, colour matching against it, and the grey level
// each palette index shows as on 2- and 4-bit screens.
#pragma once

#include <cstdint>

#include "platform/wince.h"

// The palette handle; made by SetupGraphics, deleted by ShutdownGraphics.
extern HPALETTE DemoPalette;
// 256 (red, green, blue, flags) entries read back from DemoPalette; null
// until SetupGraphics, read-only afterwards.
extern PALETTEENTRY* PaletteEntries;
// Device pixel value written for each palette index at 2 and 4 bits per pixel.
extern std::uint8_t GreyTable[256];
// Right shift from an 8-bit grey to a device pixel value: 6 at 2 bpp, 4 at
// 4 bpp, 0 when no grey table is needed. Set by DetectOutput.
extern std::int32_t GreyShift;

// Builds the 3-3-2 palette; null when the logical palette cannot be had.
HPALETTE CreateDemoPalette();

// Index of the PaletteEntries colour nearest to a packed colour (red in bits
// 0..7, green 8..15, blue 16..23); the lowest index wins a tie.
int NearestColour(COLORREF colour);

// Translates count pixels from a picture's colour table (blue, green, red,
// reserved entries, at most 256) to palette indices. A source byte at or
// above the table's entry count becomes index 0.
void RemapPixels(std::uint8_t* destination, const std::uint8_t* source, const RGBQUAD* table,
                 std::int32_t entries, std::int32_t count);

// Twice the luminance of a palette entry, clipped to 255.
int GreyLevel(const PALETTEENTRY& entry);

// GreyTable[i] := GreyLevel(PaletteEntries[i]) >> GreyShift; nothing when
// GreyShift is 0.
void FillGreyTable();
