// Device contexts, bitmaps, palettes, brushes and single pixels.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_surface.h"
#include "platform/gdi/screen.h"
#include "platform/handles.h"
#include "platform/trace.h"

using namespace platform::detail;

namespace {

// Every context starts with the default palette; a memory context also starts holding the stock
// bitmap, so SelectObject can hand that back as the previous bitmap.
Dc* NewDc(DeviceState& s, DcKind kind, Window* window) {
  auto dc = std::make_unique<Dc>();
  dc->dcKind = kind;
  dc->window = window;
  dc->palette = s.gdi.defaultPalette;
  if (kind == DcKind::Memory) dc->bitmap = s.gdi.stockBitmap;
  return Adopt(s, std::move(dc));
}

void ReleaseDcObject(DeviceState& s, Dc* dc) {
  // The bitmap is marked free so that it can be selected elsewhere or deleted; the stock bitmap is
  // never marked, since many contexts may hold it.
  if (dc->bitmap != nullptr && dc->bitmap != s.gdi.stockBitmap) dc->bitmap->selectedInto = nullptr;
  Destroy(s, dc);
}

// Moves a DC point into target coordinates; false when it lies outside the clip.
bool PointInside(const DrawTarget& t, int& x, int& y) {
  // The clip is half-open, with right and bottom outside it: a clip 10 pixels wide starting at 0
  // takes x from 0 to 9.
  x += t.originX;
  y += t.originY;
  return x >= t.clip.left && y >= t.clip.top && x < t.clip.right && y < t.clip.bottom;
}

// The stretch a window's device context is held, from GetDC to ReleaseDC.
std::string HeldKey(int dc) {
  // GetDC opens a trace stretch under this key and ReleaseDC ends it, so both must build the same
  // key from the context's id.
  return "dc" + std::to_string(dc);
}

}  // namespace

HDC GetDC(HWND window) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = nullptr;
  // A null window gives a context for the whole screen; a window that is destroyed or remote gets
  // none, and is traced with hwnd -1.
  if (window != nullptr) {
    w = As<Window>(s, window, ObjectKind::Window);
    if (w == nullptr || w->destroyed || w->remote) {
      TraceLine(s, "GetDC").Num("hwnd", -1);
      return nullptr;
    }
  }
  Dc* dc = NewDc(s, w ? DcKind::Window : DcKind::Screen, w);
  TraceLine line(s, "GetDC");
  line.Window("hwnd", window).Num("dc", dc->id);
  // A window's context held is a frame in GDI output (a wipe's, all its steps).
  if (w != nullptr) line.Opens(HeldKey(dc->id));
  return ToHandle<HDC>(dc);
}

int ReleaseDC(HWND window, HDC dc) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Dc* d = DcOf(s, dc);
  TraceLine(s, "ReleaseDC").Window("hwnd", window).Num("dc", d ? d->id : -1);
  // Memory contexts are released only by DeleteDC; here they return 0 and stay. The window
  // argument is only traced.
  if (d == nullptr || d->dcKind == DcKind::Memory) return 0;
  TraceEnd(s, HeldKey(d->id));
  ReleaseDcObject(s, d);
  return 1;
}

HDC CreateCompatibleDC(HDC dc) {
  DeviceState& s = State();
  auto lock = Enter(s);
  // A null source is allowed, but a source that is not a context fails. The new context is a
  // memory context whatever the source is.
  if (dc != nullptr && DcOf(s, dc) == nullptr) return nullptr;
  Dc* memory = NewDc(s, DcKind::Memory, nullptr);
  TraceLine(s, "CreateCompatibleDC").Num("dc", memory->id);
  return ToHandle<HDC>(memory);
}

BOOL DeleteDC(HDC dc) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Dc* d = DcOf(s, dc);
  TraceLine(s, "DeleteDC").Num("dc", d ? d->id : -1);
  if (d == nullptr) return FALSE;
  ReleaseDcObject(s, d);
  return TRUE;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  DeviceState& s = State();
  auto lock = Enter(s);
  (void)dc, (void)offset;
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  TraceLine(s, "CreateDIBSection").Num("width", h.biWidth).Num("height", h.biHeight);
  // Top-down sections (a negative height), other depths, other compressions and sections backed by
  // a mapping are not emulated.
  if (usage != DIB_RGB_COLORS || section != nullptr || h.biBitCount != 8 ||
      h.biCompression != BI_RGB || h.biHeight < 0) {
    Fail("CreateDIBSection", "only bottom-up 8-bit BI_RGB sections with a colour table");
  }
  // A zero height or a width that is not positive simply fails; both sides are capped at 32767.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32767 || h.biHeight > 32767) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = h.biWidth;
  bitmap->height = h.biHeight;
  // Rows are padded to a multiple of 4 bytes: a width of 13 gives a stride of 16.
  bitmap->stride = (h.biWidth + 3) & ~3;
  bitmap->pixels.assign(static_cast<std::size_t>(bitmap->stride) * bitmap->height, 0);
  // A biClrUsed of 0 means a full 256-entry table, and larger counts are cut to 256; that many
  // RGBQUADs are read from bmiColors.
  bitmap->colourCount =
      h.biClrUsed == 0 ? 256 : static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
  std::memcpy(bitmap->colours.data(), info->bmiColors,
              sizeof(RGBQUAD) * static_cast<std::size_t>(bitmap->colourCount));
  Bitmap* raw = Adopt(s, std::move(bitmap));
  // bits points into the bitmap's own pixel store, which starts zeroed.
  if (bits != nullptr) *bits = raw->pixels.data();
  return ToHandle<HBITMAP>(raw);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "SelectObject");
  Dc* d = DcOf(s, dc);
  if (d == nullptr) return nullptr;
  if (auto* bitmap = As<Bitmap>(s, object, ObjectKind::Bitmap)) {
    // A bitmap goes only into a memory context, and never into a second one while another holds
    // it; selecting it again into the context that holds it is allowed.
    if (d->dcKind != DcKind::Memory) return nullptr;
    if (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) return nullptr;
    Bitmap* previous = d->bitmap;
    if (previous != nullptr && previous != s.gdi.stockBitmap) previous->selectedInto = nullptr;
    d->bitmap = bitmap;
    // The stock bitmap is never marked as selected, so any number of contexts can hold it at once.
    if (bitmap != s.gdi.stockBitmap) bitmap->selectedInto = dc;
    return ToHandle<HGDIOBJ>(previous);
  }
  if (As<Brush>(s, object, ObjectKind::Brush) != nullptr) {
    return ToHandle<HGDIOBJ>(s.gdi.whiteBrush);  // brushes only matter to FillRect here
  }
  if (As<Palette>(s, object, ObjectKind::Palette) != nullptr) {
    Fail("SelectObject", "palettes are selected with SelectPalette");
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "DeleteObject");
  if (auto* bitmap = As<Bitmap>(s, object, ObjectKind::Bitmap)) {
    // Deleting the stock bitmap reports success but keeps it; a bitmap still selected into a
    // context cannot be deleted.
    if (bitmap == s.gdi.stockBitmap) return TRUE;
    if (bitmap->selectedInto != nullptr) return FALSE;
    Destroy(s, bitmap);
    return TRUE;
  }
  if (auto* palette = As<Palette>(s, object, ObjectKind::Palette)) {
    if (palette == s.gdi.defaultPalette) return TRUE;
    // Every context holding this palette falls back to the default palette first, so none is left
    // pointing at the destroyed one.
    for (auto& [key, o] : s.objects) {
      if (o->kind == ObjectKind::Dc) {
        auto* d = static_cast<Dc*>(o.get());
        if (d->palette == palette) d->palette = s.gdi.defaultPalette;
      }
    }
    Destroy(s, palette);
    return TRUE;
  }
  if (auto* brush = As<Brush>(s, object, ObjectKind::Brush)) {
    // A stock brush stays alive, yet success is still reported.
    if (!brush->stock) Destroy(s, brush);
    return TRUE;
  }
  return FALSE;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetObjectW").Num("size", size);
  if (auto* b = As<Bitmap>(s, object, ObjectKind::Bitmap)) {
    // The record gives type 0, the width, the height, the row stride as bytes per row, one plane,
    // 8 bits per pixel and the address of the pixels.
    BITMAP record{0, b->width, b->height, b->stride, 1, 8, b->pixels.data()};
    // A null buffer asks for the size needed; a smaller size copies only that many bytes of the
    // record.
    if (buffer == nullptr) return static_cast<int>(sizeof(BITMAP));
    int bytes = std::min<int>(size, static_cast<int>(sizeof(BITMAP)));
    if (bytes <= 0) return 0;
    std::memcpy(buffer, &record, static_cast<std::size_t>(bytes));
    return bytes;
  }
  if (auto* p = As<Palette>(s, object, ObjectKind::Palette)) {
    // For a palette only the entry count is written, as a two-byte WORD; with no buffer, or room
    // for fewer than two bytes, nothing is written but 2 is still returned.
    if (buffer == nullptr || size < 2) return 2;
    WORD count = static_cast<WORD>(p->entries.size());
    std::memcpy(buffer, &count, 2);
    return 2;
  }
  return 0;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "CreatePalette").Num("entries", palette ? palette->palNumEntries : 0);
  // Only version 0x300 with 1 to 256 entries is accepted.
  if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
      palette->palNumEntries > 256) {
    return nullptr;
  }
  auto p = std::make_unique<Palette>();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return ToHandle<HPALETTE>(Adopt(s, std::move(p)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* entries) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetPaletteEntries").Num("first", first).Num("count", count);
  auto* p = As<Palette>(s, palette, ObjectKind::Palette);
  if (p == nullptr) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  // With no output array the call reports how many entries the palette has.
  if (entries == nullptr) return size;
  if (first >= size) return 0;
  // Example: with 16 entries, first 10 and count 20 copy 6 entries.
  UINT n = std::min(count, size - first);
  std::copy_n(p->entries.begin() + first, n, entries);
  return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
  DeviceState& s = State();
  auto lock = Enter(s);
  // forceBackground is only traced; the palette becomes the context's own either way.
  TraceLine(s, "SelectPalette").Num("background", forceBackground);
  Dc* d = DcOf(s, dc);
  auto* p = As<Palette>(s, palette, ObjectKind::Palette);
  if (d == nullptr || p == nullptr) return nullptr;
  Palette* previous = d->palette;
  d->palette = p;
  return ToHandle<HPALETTE>(previous);
}

UINT RealizePalette(HDC dc) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Dc* d = DcOf(s, dc);
  TraceLine(s, "RealizePalette");
  if (d == nullptr || d->palette == nullptr) return 0;
  // On an 8-bit screen a foreground palette becomes the system palette.
  if (d->dcKind == DcKind::Memory || s.gdi.screen.depth != 8 ||
      d->palette == s.gdi.defaultPalette) {
    return 0;
  }
  UINT changed = 0;
  // Entries go into the system palette from slot 0 in order; changed counts the slots whose colour
  // differed, and each slot's flags are cleared.
  for (std::size_t i = 0; i < d->palette->entries.size(); ++i) {
    PALETTEENTRY& e = s.gdi.screen.systemPalette[i];
    const PALETTEENTRY& want = d->palette->entries[i];
    if (e.peRed != want.peRed || e.peGreen != want.peGreen || e.peBlue != want.peBlue) ++changed;
    e = {want.peRed, want.peGreen, want.peBlue, 0};
  }
  // Bumping the version makes each bitmap's cached screen map rebuild at its next blit to the
  // screen.
  ++s.gdi.screen.paletteVersion;
  return changed;
}

int GetDeviceCaps(HDC dc, int index) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetDeviceCaps").Num("index", index);
  if (DcOf(s, dc) == nullptr) return 0;
  // Only the screen's bits per pixel are answered, whatever kind of context is asked.
  if (index != BITSPIXEL) Fail("GetDeviceCaps", "only BITSPIXEL is emulated");
  return s.gdi.screen.depth;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetPixel").Num("x", x).Num("y", y);
  Dc* d = DcOf(s, dc);
  DrawTarget t;
  if (d == nullptr || !TargetOf(s, *d, t)) return CLR_INVALID;
  int tx = x, ty = y;
  if (!PointInside(t, tx, ty)) return CLR_INVALID;
  // On the screen the stored value is turned back into a colour; in a bitmap the pixel's index is
  // looked up in the bitmap's table.
  if (t.bitmap == nullptr)
    return ScreenToColour(s.gdi.screen, ReadScreenValue(s.gdi.screen, tx, ty));
  const RGBQUAD& q = t.bitmap->colours[BitmapPixel(*t.bitmap, tx, ty)];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "SetPixel").Num("x", x).Num("y", y).Num("colour", colour);
  Dc* d = DcOf(s, dc);
  DrawTarget t;
  if (d == nullptr || !TargetOf(s, *d, t)) return CLR_INVALID;
  int tx = x, ty = y;
  if (!PointInside(t, tx, ty)) return CLR_INVALID;
  if (t.bitmap == nullptr) {
    std::uint32_t value = ColourToScreen(s.gdi.screen, colour);
    WriteScreenValue(s.gdi.screen, tx, ty, value);
    // The colour returned is the one actually stored, which may differ from the one asked for: the
    // screen's conversion here, or the bitmap table's nearest entry below.
    return ScreenToColour(s.gdi.screen, value);
  }
  int index = NearestQuad(t.bitmap->colours.data(), t.bitmap->colourCount, colour);
  BitmapPixel(*t.bitmap, tx, ty) = static_cast<std::uint8_t>(index);
  const RGBQUAD& q = t.bitmap->colours[static_cast<std::size_t>(index)];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Dc* d = DcOf(s, dc);
  auto* b = As<Brush>(s, brush, ObjectKind::Brush);
  // A null rect fails before anything is traced; a bad context or brush fails after the trace.
  if (rect == nullptr) return 0;
  TraceLine(s, "FillRect")
      .Rect("rect", rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  DrawTarget t;
  if (d == nullptr || b == nullptr || !TargetOf(s, *d, t)) return 0;
  int x = rect->left + t.originX, y = rect->top + t.originY;
  int w = rect->right - rect->left, h = rect->bottom - rect->top;
  // A rectangle clipped away entirely still counts as filled.
  if (!ClipBox(t.clip, x, y, w, h)) return 1;
  if (t.bitmap == nullptr) {
    FillScreenValue(s.gdi.screen, x, y, w, h, ColourToScreen(s.gdi.screen, b->colour));
    ChargeScreen(s, lock, w, h);
    return 1;
  }
  auto index = static_cast<std::uint8_t>(
      NearestQuad(t.bitmap->colours.data(), t.bitmap->colourCount, b->colour));
  // In a bitmap each row is set with one memset of the table index nearest to the brush colour.
  for (int row = y; row < y + h; ++row) std::memset(&BitmapPixel(*t.bitmap, x, row), index, w);
  return 1;
}

HGDIOBJ GetStockObject(int index) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetStockObject").Num("index", index);
  // Only the two stock brushes are handed out; any other index stops at Fail.
  if (index == WHITE_BRUSH) return ToHandle<HGDIOBJ>(s.gdi.whiteBrush);
  if (index == BLACK_BRUSH) return ToHandle<HGDIOBJ>(s.gdi.blackBrush);
  Fail("GetStockObject", "only WHITE_BRUSH and BLACK_BRUSH are emulated");
}
