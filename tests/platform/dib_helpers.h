// Small helpers for tests that draw through the device's GDI.
#pragma once

#include <cstdint>
#include <vector>

#include "palette_332.h"
#include "platform/wince.h"

namespace test {

// An 8-bit bottom-up DIB section with the given colour table (padded with
// black to 256 entries), selected into a new memory DC.
struct Dib {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  std::uint8_t* bits = nullptr;
  int width = 0, height = 0, stride = 0;

  Dib(int w, int h, const std::vector<RGBQUAD>& colours) : width(w), height(h) {
    std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = {40, w, h, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < colours.size(); ++i) info->bmiColors[i] = colours[i];
    void* p = nullptr;
    HDC screen = GetDC(nullptr);
    bitmap = CreateDIBSection(screen, info, DIB_RGB_COLORS, &p, nullptr, 0);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, bitmap);
    bits = static_cast<std::uint8_t*>(p);
    stride = (w + 3) & ~3;
  }
  ~Dib() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Pixel (x, y) counted from the top row.
  std::uint8_t& At(int x, int y) { return bits[(height - 1 - y) * stride + x]; }
};

inline RGBQUAD Quad(int r, int g, int b) {
  return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
}

// The 3-3-2 palette of the demo: index bits are the colour.
inline std::vector<PALETTEENTRY> ThreeThreeTwo() {
  const auto entries = Palette332();
  return {entries.begin(), entries.end()};
}

inline HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<std::uint8_t> block(4 + entries.size() * 4);
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) log->palPalEntry[i] = entries[i];
  return CreatePalette(log);
}

}  // namespace test
