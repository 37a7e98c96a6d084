// GDI text in the device's system font.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_surface.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/system_font.h"
#include "platform/trace.h"

using namespace platform::detail;

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* extents,
                           SIZE* size) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetTextExtentExPointW").Num("count", count);
  if (DcOf(s, dc) == nullptr || (text == nullptr && count > 0) || count < 0) return FALSE;
  if (fit != nullptr) *fit = std::min(count, std::max(maxExtent, 0) / kSystemFontAdvance);
  if (extents != nullptr) {
    for (int i = 0; i < count; ++i) extents[i] = (i + 1) * kSystemFontAdvance;
  }
  if (size != nullptr) *size = {count * kSystemFontAdvance, kSystemFontHeight};
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* spacing) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "ExtTextOutW").Num("x", x).Num("y", y).Num("count", count);
  if ((options & ~(ETO_OPAQUE | ETO_CLIPPED)) != 0) Fail("ExtTextOutW", "unknown options");
  Dc* d = DcOf(s, dc);
  DrawTarget t;
  if (d == nullptr || !TargetOf(s, *d, t)) return FALSE;
  RECT clip = t.clip;
  if (rect != nullptr && (options & ETO_CLIPPED)) {
    clip.left = std::max<LONG>(clip.left, rect->left + t.originX);
    clip.top = std::max<LONG>(clip.top, rect->top + t.originY);
    clip.right = std::min<LONG>(clip.right, rect->right + t.originX);
    clip.bottom = std::min<LONG>(clip.bottom, rect->bottom + t.originY);
  }
  auto put = [&](int px, int py, COLORREF colour) {
    if (px < clip.left || py < clip.top || px >= clip.right || py >= clip.bottom) return;
    if (t.bitmap == nullptr) {
      WriteScreenValue(s.gdi.screen, px, py, ColourToScreen(s.gdi.screen, colour));
    } else {
      BitmapPixel(*t.bitmap, px, py) = static_cast<std::uint8_t>(
          NearestQuad(t.bitmap->colours.data(), t.bitmap->colourCount, colour));
    }
  };
  long width = static_cast<long>(count) * kSystemFontAdvance;
  long rows = kSystemFontHeight;
  if (rect != nullptr && (options & ETO_OPAQUE)) {
    for (int py = rect->top; py < rect->bottom; ++py) {
      for (int px = rect->left; px < rect->right; ++px)
        put(px + t.originX, py + t.originY, d->backColour);
    }
    width = std::max<long>(width, rect->right - rect->left);
    rows = std::max<long>(rows, rect->bottom - rect->top);
  }
  int penX = x;
  for (UINT i = 0; i < count && text != nullptr; ++i) {
    for (int row = 0; row < kSystemFontHeight; ++row) {
      for (int col = 0; col < kSystemFontAdvance; ++col) {
        if (GlyphInk(text[i], col, row))
          put(penX + col + t.originX, y + row + t.originY, d->textColour);
      }
    }
    penX += spacing != nullptr ? spacing[i] : kSystemFontAdvance;
  }
  if (t.bitmap == nullptr) ChargeScreen(s, lock, width, rows);
  return TRUE;
}
