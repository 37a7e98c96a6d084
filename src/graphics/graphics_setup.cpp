// Making and freeing the graphics globals, and the first "Wait..." screen.
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"

#include "platform/forbidden.h"

void SetupGraphics(std::int32_t width, std::int32_t height, HPALETTE palette) {
  const OutputMode mode = DetectOutput();
  Graphics.screen.outputMode = mode;

  if (mode == OUTPUT_DIRECT_OWN_PALETTE || palette == nullptr) {
    // A palette handed in is ours; one we replace must not leak.
    if (palette != nullptr) DeleteObject(palette);
    palette = CreateDemoPalette();
  }
  Graphics.demoPalette = palette;

  Graphics.paletteEntries =
      static_cast<PALETTEENTRY*>(LocalAlloc(LMEM_ZEROINIT, 256 * sizeof(PALETTEENTRY)));
  // Surfaces and colour matching read the entries: without them, stop here.
  if (Graphics.paletteEntries == nullptr) return;
  if (Graphics.demoPalette != nullptr)
    GetPaletteEntries(Graphics.demoPalette, 0, 256, Graphics.paletteEntries);

  FillGreyTable();

  Graphics.backBuffer = CreateSurface(width, height);
  if (Graphics.backBuffer == nullptr) return;

  HDC screen = GetDC(nullptr);
  Graphics.backDC = CreateCompatibleDC(screen);
  SelectObject(Graphics.backDC, Graphics.backBuffer->bitmap);

  RECT whole;
  SetRect(&whole, 0, 0, Graphics.screen.width, Graphics.screen.height);
  FillRect(screen, &whole, GetStockObject(WHITE_BRUSH));
  DrawGdiText(screen, 0, 0, u"Wait...", 7);

  if (Graphics.demoPalette != nullptr) {
    SelectPalette(screen, Graphics.demoPalette, FALSE);
    RealizePalette(screen);
  }
  ReleaseDC(nullptr, screen);
}

void ShutdownGraphics() {
  // The back buffer's bitmap goes first, while Graphics.backDC still holds it: the
  // device refuses to delete a selected bitmap, so it stays until the process
  // ends. Nothing draws with it by then.
  if (Graphics.backBuffer != nullptr) {
    FreeSurface(Graphics.backBuffer);
    Graphics.backBuffer = nullptr;
  }
  if (Graphics.backDC != nullptr) {
    DeleteDC(Graphics.backDC);
    Graphics.backDC = nullptr;
  }
  if (Graphics.demoPalette != nullptr) {
    DeleteObject(Graphics.demoPalette);
    Graphics.demoPalette = nullptr;
  }
  if (Graphics.paletteEntries != nullptr) {
    LocalFree(Graphics.paletteEntries);
    Graphics.paletteEntries = nullptr;
  }
}
