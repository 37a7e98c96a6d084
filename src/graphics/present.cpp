// Presenting BackBuffer rectangles through GDI or the direct blitter.
#include <cstdint>

#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "words/app_words.h"

#include "platform/forbidden.h"

void Present(HDC dc, int x, int y, int width, int height) {
  if (ScreenInfo.videoMemory == nullptr) {
    // GDI clips the rectangle itself. Without a BackDC set-up never finished.
    if (BackDC == nullptr) return;
    BitBlt(dc, x, y, width, height, BackDC, x, y, SRCCOPY);
    return;
  }
  if (AppActive.load(std::memory_order_relaxed) == 0) return;
  if (BackBuffer == nullptr) return;
  if (x >= ScreenInfo.width || y >= ScreenInfo.height) return;
  // Mended: 64-bit so that huge sizes cannot wrap while being cut.
  std::int64_t left = x;
  std::int64_t top = y;
  std::int64_t w = width;
  std::int64_t h = height;
  if (left < 0) {
    w += left;
    left = 0;
  }
  if (top < 0) {
    h += top;
    top = 0;
  }
  if (left + w >= BackBuffer->width) w = BackBuffer->width - left;
  if (top + h >= BackBuffer->height) h = BackBuffer->height - top;
  if (w <= 0 || h <= 0) return;
  const auto px = static_cast<int>(left);
  const auto py = static_cast<int>(top);
  ScreenInfo.blitter(px, py, static_cast<int>(w), static_cast<int>(h), BackBuffer, px, py);
}

void PresentTwo(HDC dc, int x1, int y1, int x2, int y2, int width, int height) {
  RECT a;
  RECT b;
  RECT overlap;
  SetRect(&a, x1, y1, x1 + width, y1 + height);
  SetRect(&b, x2, y2, x2 + width, y2 + height);
  if (IntersectRect(&overlap, &a, &b)) {
    RECT both;
    UnionRect(&both, &a, &b);
    Present(dc, both.left, both.top, both.right - both.left, both.bottom - both.top);
    return;
  }
  Present(dc, x1, y1, width, height);
  Present(dc, x2, y2, width, height);
}
