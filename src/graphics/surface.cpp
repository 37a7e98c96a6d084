// Creating and releasing surfaces over the device's 8-bit DIB sections.
#include "graphics/surface.h"

#include <cstddef>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"

#include "platform/forbidden.h"

// Builds the BITMAPINFO and its 256-entry colour table in one zeroed LocalAlloc block and asks GDI
// for a DIB section compatible with the screen DC. The block is freed straight after, so only the
// bitmap and its pixel memory outlive the call.
HBITMAP CreatePaletteBitmap(std::int32_t width, std::int32_t height, std::uint8_t** bits) {
  // The bmiColors offset plus 256 entries, because BITMAPINFO itself declares room for a single
  // colour.
  constexpr UINT bytes = offsetof(BITMAPINFO, bmiColors) + 256 * sizeof(RGBQUAD);
  auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_ZEROINIT, bytes));
  if (block == nullptr) return nullptr;
  auto* info = reinterpret_cast<BITMAPINFO*>(block);
  BITMAPINFOHEADER& header = info->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;  // positive: bottom-up rows
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  header.biXPelsPerMeter = 72;
  header.biYPelsPerMeter = 72;
  header.biClrUsed = 256;
  header.biClrImportant = 0;
  // Every surface carries the program palette, whatever it holds.
  auto* colours = reinterpret_cast<RGBQUAD*>(block + offsetof(BITMAPINFO, bmiColors));
  // Without palette entries the zeroed block leaves all 256 colours black.
  if (Graphics.paletteEntries != nullptr) {
    for (int i = 0; i < 256; ++i) {
      colours[i].rgbBlue = Graphics.paletteEntries[i].peBlue;
      colours[i].rgbGreen = Graphics.paletteEntries[i].peGreen;
      colours[i].rgbRed = Graphics.paletteEntries[i].peRed;
      colours[i].rgbReserved = 0;
    }
  }
  HDC screen = GetDC(nullptr);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ReleaseDC(nullptr, screen);
  // The header block is freed whether or not CreateDIBSection succeeded.
  LocalFree(block);
  *bits = static_cast<std::uint8_t*>(pixels);
  return bitmap;
}

// The zeroed record leaves every field not set below at zero. A bitmap failure frees the record
// again, so the caller gets either a surface with a bitmap or null.
Surface* CreateSurface(std::int32_t width, std::int32_t height) {
  auto* surface = static_cast<Surface*>(LocalAlloc(LMEM_ZEROINIT, sizeof(Surface)));
  if (surface == nullptr) return nullptr;
  surface->width = width;
  surface->height = height;
  surface->key = NoKey;
  surface->bitmap = CreatePaletteBitmap(width, height, &surface->bits);
  if (surface->bitmap == nullptr) {
    LocalFree(surface);
    return nullptr;
  }
  return surface;
}

// The bitmap is deleted first because its handle lives in the record that LocalFree releases.
void FreeSurface(Surface* surface) {
  if (surface == nullptr) return;
  DeleteObject(surface->bitmap);
  LocalFree(surface);
}
