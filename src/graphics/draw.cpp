// Pixels, spans, columns, lines and boxes in the back buffer.
#include "graphics/draw.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"

#include "platform/forbidden.h"

// Kept quirk: a span, and so a horizontal line, leaves out its larger end point.
void DrawSpan(std::int32_t x1, std::int32_t x2, std::int32_t y, int colour) {
  if (NoBackBuffer()) return;
  if (y < 0 || y >= Graphics.backBuffer->height) return;
  const std::int32_t lo = std::clamp(std::min(x1, x2), 0, Graphics.backBuffer->width);
  const std::int32_t hi = std::clamp(std::max(x1, x2), 0, Graphics.backBuffer->width);
  if (hi - lo <= 0) return;
  std::fill_n(BackPixelAddress(lo, y), hi - lo, static_cast<std::uint8_t>(colour));
}

// Kept quirk: a column, and so a vertical line, leaves out its larger end point.
void DrawColumn(std::int32_t y1, std::int32_t y2, std::int32_t x, int colour) {
  if (NoBackBuffer()) return;
  if (x < 0 || x >= Graphics.backBuffer->width) return;
  const std::int32_t lo = std::clamp(std::min(y1, y2), 0, Graphics.backBuffer->height);
  const std::int32_t hi = std::clamp(std::max(y1, y2), 0, Graphics.backBuffer->height);
  const std::ptrdiff_t stride = SurfaceStride(Graphics.backBuffer->width);
  std::uint8_t* p = BackPixelAddress(x, lo);
  for (std::int32_t n = hi - lo; n > 0; --n) {
    *p = static_cast<std::uint8_t>(colour);
    p -= stride;  // one image row down
  }
}

void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int colour) {
  if (y1 == y2) {
    DrawSpan(x1, x2, y1, colour);
    return;
  }
  if (x1 == x2) {
    DrawColumn(y1, y2, x1, colour);
    return;
  }
  // Mended: 64-bit so that far-off end points cannot overflow the error term.
  const std::int64_t sx = x2 > x1 ? 1 : -1;
  const std::int64_t sy = y2 > y1 ? 1 : -1;
  const std::int64_t ax = x2 > x1 ? std::int64_t{x2} - x1 : std::int64_t{x1} - x2;
  const std::int64_t ay = y2 > y1 ? std::int64_t{y2} - y1 : std::int64_t{y1} - y2;
  PutBackPixel(x1, y1, colour);
  PutBackPixel(x2, y2, colour);
  std::int64_t x = x1;
  std::int64_t y = y1;
  if (ay < ax) {
    std::int64_t e = 2 * ay - ax;
    for (std::int64_t i = 0; i < ax; ++i) {
      if (e > 0) {
        y += sy;
        e += 2 * (ay - ax);
      } else {
        e += 2 * ay;
      }
      x += sx;
      PutBackPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
    }
  } else {
    std::int64_t e = 2 * ax - ay;
    for (std::int64_t i = 0; i < ay; ++i) {
      y += sy;
      if (e > 0) {
        x += sx;
        e += 2 * (ax - ay);
      } else {
        e += 2 * ax;
      }
      PutBackPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
    }
  }
}

void FillBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int colour) {
  // Only the rows DrawSpan would not skip: the back buffer is the screen's size.
  const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{y});
  const std::int64_t last =
      std::min<std::int64_t>(height, std::int64_t{Graphics.screen.height} - y);
  const auto right = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{x} + width, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
  for (std::int64_t i = first; i < last; ++i) {
    DrawSpan(x, right, static_cast<std::int32_t>(y + i), colour);
  }
}
