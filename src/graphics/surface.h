// 8-bit palettised surfaces: bottom-up rows padded to 4 bytes, the layout of
// the device's own DIB sections, so GDI and direct output share it.
#pragma once

#include <cstdint>

#include "platform/wince.h"

// Colour key of an opaque surface.
inline constexpr std::uint16_t NoKey = 0xFFFF;

struct Surface {
  HBITMAP bitmap;      // owns the pixel memory
  std::uint8_t* bits;  // height rows of SurfaceStride(width) bytes, bottom row first
  std::int32_t width;
  std::int32_t height;
  std::uint16_t key;  // NoKey, or the palette index a blit skips
};

// The screen-sized surface every frame is composed in, and the memory DC
// holding its bitmap. Made by SetupGraphics, freed by ShutdownGraphics.
extern Surface* BackBuffer;
extern HDC BackDC;

// Bytes per row: width rounded up to whole 4-byte units.
inline constexpr std::int32_t SurfaceStride(std::int32_t width) {
  return (width + 3) & ~3;
}

// An 8-bit DIB section carrying PaletteEntries as its colour table; stores
// its pixel pointer in *bits. Null on failure.
HBITMAP CreatePaletteBitmap(std::int32_t width, std::int32_t height, std::uint8_t** bits);

// A new surface with key NoKey, or null (nothing leaks).
Surface* CreateSurface(std::int32_t width, std::int32_t height);

// Deletes the bitmap and frees the record; null does nothing.
void FreeSurface(Surface* surface);

// Address of pixel (x, y), y = 0 the top row; no bounds check.
std::uint8_t* SurfacePixelAddress(const Surface* surface, std::int32_t x, std::int32_t y);

// The pixel, or 0 outside the surface.
int GetSurfacePixel(const Surface* surface, std::int32_t x, std::int32_t y);

// Writes the low 8 bits of colour; nothing outside the surface.
void PutSurfacePixel(Surface* surface, std::int32_t x, std::int32_t y, int colour);

// key := GetSurfacePixel(surface, x, y); returns it.
int SetSurfaceKey(Surface* surface, std::int32_t x, std::int32_t y);
