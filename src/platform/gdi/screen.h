// The screen: video memory at 2, 4, 8 or 16 bits per pixel (rows top-down,
// no padding; 4 bpp: even x in the high nibble; 2 bpp: x mod 4 = 0 in bits
// 7..6; 16 bpp: RGB565), the system palette of 8-bit screens and the grey
// levels of 2- and 4-bit screens.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device_state.h"

namespace platform::detail {

// Maps video memory where the config places it and paints the desktop.
void InitScreen(DeviceState& state);
void ReleaseScreen(DeviceState& state);

std::uint32_t ReadScreenValue(const Screen& screen, int x, int y);
void WriteScreenValue(Screen& screen, int x, int y, std::uint32_t value);
void FillScreenValue(Screen& screen, int x, int y, int width, int height, std::uint32_t value);

// Greys: 4 bpp shows level = grey / 16, 2 bpp level = grey * 3 / 255 (so
// grey 192 and 128 read 12 and 8, or 2 and 1); a colour counts by its
// luminance. 8 bpp: the nearest entry of the system palette.
std::uint32_t ColourToScreen(const Screen& screen, COLORREF colour);
COLORREF ScreenToColour(const Screen& screen, std::uint32_t value);
std::uint32_t ColourToRgb(COLORREF colour);  // 0x00BBGGRR to 0x00RRGGBB

// Nearest entry of a table of colours; ties go to the lowest index.
int NearestEntry(const PALETTEENTRY* entries, int count, COLORREF colour);
int NearestQuad(const RGBQUAD* entries, int count, COLORREF colour);

// The whole screen as 0x00RRGGBB, top row first.
void ScreenToRgb(const Screen& screen, std::vector<std::uint32_t>& out);

}  // namespace platform::detail
