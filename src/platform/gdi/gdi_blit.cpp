// BitBlt: copies a rectangle between the screen and bitmaps, converting
// colours on the way (bitmap to screen through the colour table and the
// screen's palette, greys or RGB565; bitmap to bitmap by matching colours
// against the destination's table).
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_surface.h"
#include "platform/gdi/screen.h"
#include "platform/trace.h"

using namespace platform::detail;

namespace {

// Screen value of every colour index of a bitmap.
const std::array<std::uint32_t, 256>& ScreenMap(DeviceState& s, Bitmap& b) {
  // The table is rebuilt only when the screen's palette version has changed since it was last
  // built, and RealizePalette bumps that version, so repeated blits of one bitmap share the work.
  // All 256 indexes are mapped, even those past colourCount.
  if (b.screenMapVersion != s.gdi.screen.paletteVersion) {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& q = b.colours[static_cast<std::size_t>(i)];
      b.screenMap[static_cast<std::size_t>(i)] =
          ColourToScreen(s.gdi.screen, RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    }
    b.screenMapVersion = s.gdi.screen.paletteVersion;
  }
  return b.screenMap;
}

// True when every index maps to the same screen value, which lets an 8-bit screen take each row
// with a single memcpy.
bool IsIdentity(const std::array<std::uint32_t, 256>& map) {
  for (std::uint32_t i = 0; i < 256; ++i) {
    if (map[i] != i) return false;
  }
  return true;
}

// One row into a 2- or 4-bit screen: partial bytes at the ends pixel by
// pixel, whole bytes in between packed in one store each.
void PackRow(Screen& screen, int x, int y, int w, const std::uint8_t* in,
             const std::array<std::uint32_t, 256>& map) {
  // perByte is 4 on a 2-bit screen and 2 on a 4-bit one.
  const int perByte = 8 / screen.depth;
  int i = 0;
  // Example on a 2-bit screen with x = 3 and w = 10: pixel 3 is written singly, pixels 4 to 11 go
  // as two whole bytes, and pixel 12 is written singly at the end.
  for (; i < w && (x + i) % perByte != 0; ++i) WriteScreenValue(screen, x + i, y, map[in[i]]);
  std::uint8_t* out = screen.memory + static_cast<std::size_t>(y) * screen.rowBytes;
  for (; i + perByte <= w; i += perByte) {
    unsigned packed = 0;
    // The first pixel of the group lands in the highest bits of the byte, the last in the lowest.
    for (int k = 0; k < perByte; ++k) packed = (packed << screen.depth) | map[in[i + k]];
    out[(x + i) / perByte] = static_cast<std::uint8_t>(packed);
  }
  for (; i < w; ++i) WriteScreenValue(screen, x + i, y, map[in[i]]);
}

void BitmapToScreen(DeviceState& s, Bitmap& src, int sx, int sy, int dx, int dy, int w, int h) {
  const auto& map = ScreenMap(s, src);
  Screen& screen = s.gdi.screen;
  // identity is worked out once per blit, not once per row.
  bool identity = screen.depth == 8 && IsIdentity(map);
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* in = &BitmapPixel(src, sx, sy + row);
    std::uint8_t* out = screen.memory + static_cast<std::size_t>(dy + row) * screen.rowBytes;
    if (identity) {
      std::memcpy(out + dx, in, static_cast<std::size_t>(w));
    } else if (screen.depth == 8) {
      for (int i = 0; i < w; ++i) out[dx + i] = static_cast<std::uint8_t>(map[in[i]]);
    } else if (screen.depth == 16) {
      for (int i = 0; i < w; ++i) {
        std::uint32_t v = map[in[i]];
        // A 16-bit screen value is stored low byte first, two bytes per pixel.
        out[2 * (dx + i)] = static_cast<std::uint8_t>(v);
        out[2 * (dx + i) + 1] = static_cast<std::uint8_t>(v >> 8);
      }
    } else {
      PackRow(screen, dx, dy + row, w, in, map);
    }
  }
}

void BitmapToBitmap(Bitmap& src, int sx, int sy, Bitmap& dst, int dx, int dy, int w, int h) {
  // map turns a source index into a destination index: the same index when both colour tables
  // match over colourCount entries, else the destination table's nearest colour.
  std::uint8_t map[256];
  bool same = src.colourCount == dst.colourCount &&
              std::memcmp(src.colours.data(), dst.colours.data(),
                          sizeof(RGBQUAD) * static_cast<std::size_t>(src.colourCount)) == 0;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = src.colours[static_cast<std::size_t>(i)];
    map[i] = same ? static_cast<std::uint8_t>(i)
                  : static_cast<std::uint8_t>(NearestQuad(dst.colours.data(), dst.colourCount,
                                                          RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
  }
  // Rows go through a copy so that a bitmap may be copied onto itself.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    std::memcpy(&rows[static_cast<std::size_t>(row) * w], &BitmapPixel(src, sx, sy + row),
                static_cast<std::size_t>(w));
  }
  for (int row = 0; row < h; ++row) {
    std::uint8_t* out = &BitmapPixel(dst, dx, dy + row);
    const std::uint8_t* in = &rows[static_cast<std::size_t>(row) * w];
    for (int i = 0; i < w; ++i) out[i] = map[in[i]];
  }
}

void ScreenToBitmap(DeviceState& s, int sx, int sy, Bitmap& dst, int dx, int dy, int w, int h) {
  for (int row = 0; row < h; ++row) {
    for (int i = 0; i < w; ++i) {
      // Each screen pixel is turned into its colour and then into the destination table's nearest
      // entry, one pixel at a time.
      COLORREF c = ScreenToColour(s.gdi.screen, ReadScreenValue(s.gdi.screen, sx + i, sy + row));
      BitmapPixel(dst, dx + i, dy + row) =
          static_cast<std::uint8_t>(NearestQuad(dst.colours.data(), dst.colourCount, c));
    }
  }
}

void ScreenToScreen(DeviceState& s, int sx, int sy, int dx, int dy, int w, int h) {
  // All source values are read before any is written, so an overlapping move on the screen, such
  // as a scroll, never reads a pixel it has already overwritten.
  std::vector<std::uint32_t> values(static_cast<std::size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    for (int i = 0; i < w; ++i) {
      values[static_cast<std::size_t>(row) * w + i] =
          ReadScreenValue(s.gdi.screen, sx + i, sy + row);
    }
  }
  for (int row = 0; row < h; ++row) {
    for (int i = 0; i < w; ++i) {
      WriteScreenValue(s.gdi.screen, dx + i, dy + row,
                       values[static_cast<std::size_t>(row) * w + i]);
    }
  }
}

// Clips one box of a copy and moves the other box's corner by as much, so
// both stay the same pixels apart.
bool ClipAlong(const RECT& clip, int& x, int& y, int& width, int& height, int& otherX,
               int& otherY) {
  const int oldX = x, oldY = y;
  // Example: if ClipBox moves x from -5 to 0, the other corner moves on by 5 as well, so the pixel
  // landing at 0 still comes from the matching source pixel.
  if (!ClipBox(clip, x, y, width, height)) return false;
  otherX += x - oldX;
  otherY += y - oldY;
  return true;
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Dc* dst = DcOf(s, destination);
  Dc* src = DcOf(s, source);
  {
    // Only copies whose destination is a window or the screen are traced with their window and
    // rectangle; a copy into a memory context leaves a bare line.
    TraceLine line(s, "BitBlt");
    if (dst != nullptr && dst->dcKind != DcKind::Memory) {
      line.Window("hwnd", dst->window
                              ? reinterpret_cast<HWND>(static_cast<DeviceObject*>(dst->window))
                              : nullptr);
      line.Rect("rect", x, y, width, height);
    }
  }
  if (rop != SRCCOPY) Fail("BitBlt", "only SRCCOPY is emulated");
  DrawTarget to, from;
  if (dst == nullptr || src == nullptr) return FALSE;
  if (!TargetOf(s, *dst, to) || !TargetOf(s, *src, from)) return FALSE;
  // Coordinates are moved into each target's own space by its origin before any clipping.
  int dx = x + to.originX, dy = y + to.originY, w = width, h = height;
  int sx = sourceX + from.originX, sy = sourceY + from.originY;
  // The destination is clipped first, then the source; each clip narrows w and h and moves the
  // other corner. A copy clipped to nothing still returns TRUE.
  if (!ClipAlong(to.clip, dx, dy, w, h, sx, sy)) return TRUE;
  if (!ClipAlong(from.clip, sx, sy, w, h, dx, dy)) return TRUE;
  // A null to.bitmap means the destination is the screen; only then is the work charged to the
  // screen.
  if (to.bitmap == nullptr) {
    if (from.bitmap != nullptr) {
      BitmapToScreen(s, *from.bitmap, sx, sy, dx, dy, w, h);
    } else {
      ScreenToScreen(s, sx, sy, dx, dy, w, h);
    }
    ChargeScreen(s, lock, w, h);
  } else if (from.bitmap != nullptr) {
    BitmapToBitmap(*from.bitmap, sx, sy, *to.bitmap, dx, dy, w, h);
  } else {
    ScreenToBitmap(s, sx, sy, *to.bitmap, dx, dy, w, h);
  }
  return TRUE;
}
