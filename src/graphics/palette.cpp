// The 3-3-2 palette: the index bits are the colour itself.
#include "graphics/palette.h"

#include <cstddef>

#include "platform/forbidden.h"

HPALETTE CreateDemoPalette() {
  constexpr UINT bytes = offsetof(LOGPALETTE, palPalEntry) + 256 * sizeof(PALETTEENTRY);
  auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes));
  if (block == nullptr) return nullptr;
  auto* logical = reinterpret_cast<LOGPALETTE*>(block);
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  // The entries run on past the one the record declares.
  auto* entries = reinterpret_cast<PALETTEENTRY*>(block + offsetof(LOGPALETTE, palPalEntry));
  for (int i = 0; i < 256; ++i) {
    entries[i].peRed = static_cast<BYTE>(i & 0xE0);
    entries[i].peGreen = static_cast<BYTE>((i * 8) & 0xE0);
    entries[i].peBlue = static_cast<BYTE>((i * 64) & 0xFF);
    entries[i].peFlags = 0;
  }
  HPALETTE palette = CreatePalette(logical);
  LocalFree(block);
  return palette;
}
