// Drawing into the back buffer. Every primitive clips to the back buffer's own
// size (the screen's, as SetupGraphics makes it); colours use their low 8
// bits.
#pragma once

#include <cstdint>

#include "graphics/graphics_state.h"
#include "graphics/surface.h"

// Address of Graphics.backBuffer pixel (x, y); no bounds check.
inline std::uint8_t* BackPixelAddress(std::int32_t x, std::int32_t y) {
  return SurfacePixelAddress(Graphics.backBuffer, x, y);
}

// True while set-up has made no back buffer.
// Mended: drawing then does nothing (the program carries on without pictures
// after running out of memory).
inline bool NoBackBuffer() {
  return Graphics.backBuffer == nullptr;
}

// Writes one pixel when it lies inside the back buffer; inline, as the lens
// and the sphere write one pixel at a time.
inline void PutBackPixel(std::int32_t x, std::int32_t y, int colour) {
  if (NoBackBuffer()) return;
  PutSurfacePixel(Graphics.backBuffer, x, y, colour);
}

// Row y from min(x1, x2) up to but not including max(x1, x2).
void DrawSpan(std::int32_t x1, std::int32_t x2, std::int32_t y, int colour);

// Column x from min(y1, y2) down to but not including max(y1, y2).
void DrawColumn(std::int32_t y1, std::int32_t y2, std::int32_t x, int colour);

// Axis-parallel lines leave out their larger end; sloped lines include both
// ends, and the minor axis steps only while the error term is positive.
void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int colour);

// Columns x .. x + width - 1, rows y .. y + height - 1, clipped.
void FillBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int colour);

// Copies the width x height rectangle at (sx, sy) of source to (dx, dy),
// cut at the source's right and bottom edges and clipped to the back buffer;
// pixels equal to the source's key are skipped. sx, sy >= 0.
void BlitSurface(std::int32_t dx, std::int32_t dy, std::int32_t width, std::int32_t height,
                 const Surface* source, std::int32_t sx, std::int32_t sy);
