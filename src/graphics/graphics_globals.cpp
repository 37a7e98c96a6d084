// The graphics subsystem's globals, all absent or zero until SetupGraphics.
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"

#include "platform/forbidden.h"

HPALETTE DemoPalette = nullptr;
PALETTEENTRY* PaletteEntries = nullptr;
std::uint8_t GreyTable[256] = {};
std::int32_t GreyShift = 0;

Surface* BackBuffer = nullptr;
HDC BackDC = nullptr;

ScreenInfoRecord ScreenInfo;
