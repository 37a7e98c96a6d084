// 8-bit palettised surfaces: bottom-up rows padded to 4 bytes, the layout of
// the device's own DIB sections, so GDI and direct output share it.
#pragma once

#include <cstddef>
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

// Bytes per row: width rounded up to whole 4-byte units.
inline constexpr std::int32_t SurfaceStride(std::int32_t width) {
  return (width + 3) & ~3;
}

// An 8-bit DIB section carrying Graphics.paletteEntries as its colour table; stores
// its pixel pointer in *bits. Null on failure.
HBITMAP CreatePaletteBitmap(std::int32_t width, std::int32_t height, std::uint8_t** bits);

// A new surface with key NoKey, or null (nothing leaks).
Surface* CreateSurface(std::int32_t width, std::int32_t height);

// Deletes the bitmap and frees the record; null does nothing.
void FreeSurface(Surface* surface);

// The single-pixel calls are inline: the wipe and the lens make one per
// pixel, and inlined the optimiser folds their bounds tests into the loops.

// Address of pixel (x, y), y = 0 the top row; no bounds check.
inline std::uint8_t* SurfacePixelAddress(const Surface* surface, std::int32_t x, std::int32_t y) {
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(surface->height) - 1 - y;
  return surface->bits + row * SurfaceStride(surface->width) + x;
}

inline bool InsideSurface(const Surface* surface, std::int32_t x, std::int32_t y) {
  return x >= 0 && x < surface->width && y >= 0 && y < surface->height;
}

// The pixel, or 0 outside the surface.
inline int GetSurfacePixel(const Surface* surface, std::int32_t x, std::int32_t y) {
  if (!InsideSurface(surface, x, y)) return 0;
  return *SurfacePixelAddress(surface, x, y);
}

// Writes the low 8 bits of colour; nothing outside the surface.
inline void PutSurfacePixel(Surface* surface, std::int32_t x, std::int32_t y, int colour) {
  if (!InsideSurface(surface, x, y)) return;
  *SurfacePixelAddress(surface, x, y) = static_cast<std::uint8_t>(colour);
}

// key := GetSurfacePixel(surface, x, y); returns it.
int SetSurfaceKey(Surface* surface, std::int32_t x, std::int32_t y);
