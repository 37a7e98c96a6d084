// GDI's objects and state: bitmaps, palettes, brushes, device contexts, the
// screen with its system palette, and the stock objects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/device_object.h"
#include "platform/wince.h"

namespace platform::detail {

struct Window;

struct Bitmap : DeviceObject {
  Bitmap() : DeviceObject(ObjectKind::Bitmap) {}
  int width = 0;
  int height = 0;
  int stride = 0;                    // bytes per row, a multiple of 4
  std::vector<std::uint8_t> pixels;  // bottom row first
  std::array<RGBQUAD, 256> colours{};
  int colourCount = 256;
  HDC selectedInto = nullptr;
  // Cached translation of colour indices to screen values.
  std::array<std::uint32_t, 256> screenMap{};
  std::uint64_t screenMapVersion = 0;  // 0: not computed
};

struct Palette : DeviceObject {
  Palette() : DeviceObject(ObjectKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Brush : DeviceObject {
  Brush() : DeviceObject(ObjectKind::Brush) {}
  COLORREF colour = 0;
  bool stock = false;
};

enum class DcKind { Screen, Window, Memory };

struct Dc : DeviceObject {
  Dc() : DeviceObject(ObjectKind::Dc) {}
  DcKind dcKind = DcKind::Memory;
  Window* window = nullptr;
  Bitmap* bitmap = nullptr;  // memory DC: the selected bitmap, if any
  Palette* palette = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  bool paintDc = false;
};

struct Screen {
  int width = 0;  // from the device's configuration, at InitScreen
  int height = 0;
  int depth = 8;
  int rowBytes = 0;
  std::uint8_t* memory = nullptr;
  std::uint8_t* mirror = nullptr;  // the same pages at a second address, or none
  std::size_t bytes = 0;
  std::size_t mappedBytes = 0;
  bool fixedAddress = false;
  std::array<PALETTEENTRY, 256> systemPalette{};
  std::uint64_t paletteVersion = 1;  // changes whenever the system palette does
};

struct GdiState {
  Screen screen;
  Brush* whiteBrush = nullptr;
  Brush* blackBrush = nullptr;
  Bitmap* stockBitmap = nullptr;      // what a new memory DC holds
  Palette* defaultPalette = nullptr;  // what a new DC holds
};

}  // namespace platform::detail
