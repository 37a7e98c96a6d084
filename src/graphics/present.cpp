// Presenting back buffer rectangles through GDI or the direct blitter.
#include <cstdint>

#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "words/app_words.h"

#include "platform/forbidden.h"

// In direct mode the rectangle is clipped to the back buffer and handed to the blitter with
// identical source and screen coordinates; in GDI mode it is copied from Graphics.backDC at the
// same place.
void Present(HDC dc, int x, int y, int width, int height) {
  if (Graphics.screen.videoMemory == nullptr) {
    // GDI clips the rectangle itself. Without a Graphics.backDC set-up never finished.
    if (Graphics.backDC == nullptr) return;
    BitBlt(dc, x, y, width, height, Graphics.backDC, x, y, SRCCOPY);
    return;
  }
  // Nothing is written to video memory while AppActive reads zero.
  if (AppActive.load(std::memory_order_relaxed) == 0) return;
  if (Graphics.backBuffer == nullptr) return;
  if (x >= Graphics.screen.width || y >= Graphics.screen.height) return;
  // Mended: 64-bit so that huge sizes cannot wrap while being cut.
  std::int64_t left = x;
  std::int64_t top = y;
  std::int64_t w = width;
  std::int64_t h = height;
  // A negative origin shortens the extent by the overhang: x = -10 with width 50 gives left 0 and
  // w 40.
  if (left < 0) {
    w += left;
    left = 0;
  }
  if (top < 0) {
    h += top;
    top = 0;
  }
  // The right and bottom edges clip to the back buffer: buffer width 640, left 600 and w 100 give
  // w 40.
  if (left + w >= Graphics.backBuffer->width) w = Graphics.backBuffer->width - left;
  if (top + h >= Graphics.backBuffer->height) h = Graphics.backBuffer->height - top;
  // Rectangles that are empty or lie wholly off the buffer stop here, so the blitter never gets a
  // zero or negative size.
  if (w <= 0 || h <= 0) return;
  const auto px = static_cast<int>(left);
  const auto py = static_cast<int>(top);
  Graphics.screen.blitter(px, py, static_cast<int>(w), static_cast<int>(h), Graphics.backBuffer, px,
                          py);
}

void PresentTwo(HDC dc, int x1, int y1, int x2, int y2, int width, int height) {
  RECT a;
  RECT b;
  RECT overlap;
  SetRect(&a, x1, y1, x1 + width, y1 + height);
  SetRect(&b, x2, y2, x2 + width, y2 + height);
  // Overlapping rectangles are merged into their bounding union so the shared pixels are sent
  // once: (0,0) and (10,0) with width 20 become one rectangle of width 30.
  if (IntersectRect(&overlap, &a, &b)) {
    RECT both;
    UnionRect(&both, &a, &b);
    Present(dc, both.left, both.top, both.right - both.left, both.bottom - both.top);
    return;
  }
  Present(dc, x1, y1, width, height);
  Present(dc, x2, y2, width, height);
}
