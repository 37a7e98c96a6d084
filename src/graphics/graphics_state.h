// The graphics subsystem's state: the palette, the grey levels of 2- and
// 4-bit screens, the back buffer and the screen. All absent or zero until
// SetupGraphics; ShutdownGraphics gives each back.
#pragma once

#include <cstdint>

#include "graphics/screen_output.h"
#include "platform/wince.h"

struct Surface;

struct GraphicsState {
  // The palette handle; made by SetupGraphics, deleted by ShutdownGraphics.
  HPALETTE demoPalette = nullptr;
  // 256 (red, green, blue, flags) entries read back from demoPalette; read-only
  // once made.
  PALETTEENTRY* paletteEntries = nullptr;
  // Device pixel value written for each palette index at 2 and 4 bits per pixel.
  std::uint8_t greyTable[256] = {};
  // Right shift from an 8-bit grey to a device pixel value: 6 at 2 bpp, 4 at
  // 4 bpp, 0 when no grey table is needed. Set by DetectOutput.
  std::int32_t greyShift = 0;
  // The screen-sized surface every frame is composed in, and the memory DC
  // holding its bitmap.
  Surface* backBuffer = nullptr;
  HDC backDC = nullptr;
  // The screen and how frames reach it; every subsystem takes the screen's
  // size from here.
  ScreenInfoRecord screen;
};
extern GraphicsState Graphics;
