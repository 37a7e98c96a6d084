// Bringing the back buffer to the screen: through GDI, or straight into video
// memory that DetectOutput finds by painting known greys and watching for
// the matching bit pattern. Also the graphics set-up and tear-down.
#pragma once

#include <cstdint>

#include "platform/wince.h"

struct Surface;

enum OutputMode : std::int32_t {
  OUTPUT_GDI = 0,
  OUTPUT_DIRECT = 1,
  // Direct, at the one address whose screens need the program's own palette.
  OUTPUT_DIRECT_OWN_PALETTE = 2,
};

// A direct blitter writes a rectangle of a surface straight into video memory.
using DirectBlitter = void (*)(int x, int y, int width, int height, const Surface* source,
                               int sourceX, int sourceY);

// The screen and how frames reach it. Graphics is its only writer; every
// subsystem takes the screen's size from here. The values are those before
// any detection, so assigning ScreenInfoRecord{} starts over.
struct ScreenInfoRecord {
  // SM_CXSCREEN and SM_CYSCREEN: the size every frame is composed at, and the
  // layout of video memory.
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 0;               // bits per pixel
  std::int32_t framebufferBytes = 0;    // width * height / (8 / depth); what the probe checks
  COLORREF savedProbeColours[64] = {};  // pixels 0..63 of screen row 0 before a probe
  OutputMode outputMode = OUTPUT_GDI;

  // Direct output as detection leaves it: null video memory presents
  // through GDI. The probe paints firstGrey and expects firstWord at the
  // video address, then secondGrey and secondWord; the starting values are
  // the black and white of the 8-bit system palette.
  std::uint8_t* videoMemory = nullptr;
  DirectBlitter blitter = nullptr;
  std::int32_t firstGrey = 0;
  std::int32_t secondGrey = 255;
  std::uint32_t firstWord = 0x00000000u;
  std::uint32_t secondWord = 0xFFFFFFFFu;
};

// Reads the screen's size from the system metrics into Graphics.screen; the entry
// point does so before it makes the window, detection again.
void ReadScreenSize();

// Known video memory addresses, tried in order; the last entry is 0.
extern const std::uintptr_t CandidateAddresses[8];

// The downward scan when no candidate answers: first, last (inclusive), step.
inline constexpr std::uintptr_t ScanFirstAddress = 0x0A1F0000;
inline constexpr std::uintptr_t ScanLastAddress = 0x2000;
inline constexpr std::uintptr_t ScanStep = 0x1000;

// The address whose screens force the program's own palette.
inline constexpr std::uintptr_t OwnPaletteAddress = 0x08180000;

// Reads depth and screen size and fills the rest of Graphics.screen's direct-output
// settings and Graphics.greyShift; returns the output mode.
OutputMode DetectOutput();

// True when the first word at address follows the two painted greys.
// Checks the whole framebuffer range first, so a wrong address never faults.
bool ProbeFramebuffer(std::uintptr_t address);

// Pixels 0..63 of screen row 0: save, paint in one grey level, restore.
void SaveProbePixels(HDC screen);
void PaintProbePixels(HDC screen, int grey);
void RestoreProbePixels(HDC screen);

// Brings a back buffer rectangle to the same place on the screen.
void Present(HDC dc, int x, int y, int width, int height);

// Presents two equal-sized rectangles, as one when they overlap.
void PresentTwo(HDC dc, int x1, int y1, int x2, int y2, int width, int height);

// Direct blitters: a rectangle of source at (sx, sy) to (x, y) of video
// memory at 8, 4 and 2 bits per pixel.
void BlitDirect8(int x, int y, int width, int height, const Surface* source, int sx, int sy);
void BlitDirect4(int x, int y, int width, int height, const Surface* source, int sx, int sy);
void BlitDirect2(int x, int y, int width, int height, const Surface* source, int sx, int sy);

// Detects the output, makes the palette, Graphics.paletteEntries, the width x height
// Graphics.backBuffer and Graphics.backDC, and paints the white "Wait..." screen. A palette
// passed in becomes the subsystem's.
void SetupGraphics(std::int32_t width, std::int32_t height, HPALETTE palette);

// Frees what SetupGraphics made, each only if present; safe to repeat.
void ShutdownGraphics();

// The text on an opaque box of the DC's background colour, exactly its size.
void DrawGdiText(HDC dc, int x, int y, LPCWSTR text, int count);
