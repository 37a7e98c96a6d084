// Nearest-colour search over Graphics.paletteEntries and picture translation.
#include "graphics/graphics_state.h"
#include "graphics/palette.h"

#include "platform/forbidden.h"

int NearestColour(COLORREF colour) {
  // Mended: without the palette's entries (set-up ran out of memory) every
  // colour is the first entry.
  if (Graphics.paletteEntries == nullptr) return 0;
  const int r = static_cast<int>(colour & 0xFF);
  const int g = static_cast<int>((colour >> 8) & 0xFF);
  const int b = static_cast<int>((colour >> 16) & 0xFF);
  // Larger than any distance (3 * 255^2), so some entry always wins.
  int best = 0x30000;
  int result = 0;
  for (int i = 0; i < 256; ++i) {
    const int dr = Graphics.paletteEntries[i].peRed - r;
    const int dg = Graphics.paletteEntries[i].peGreen - g;
    const int db = Graphics.paletteEntries[i].peBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

namespace {

int NearestToTableEntry(const RGBQUAD& entry) {
  return NearestColour(
      static_cast<COLORREF>(entry.rgbRed + entry.rgbGreen * 256 + entry.rgbBlue * 65536));
}

}  // namespace

void RemapPixels(std::uint8_t* destination, const std::uint8_t* source, const RGBQUAD* table,
                 std::int32_t entries, std::int32_t count) {
  if (entries > 256) entries = 256;
  // Zero-filled, so bytes past the table's entries map to index 0.
  auto* translation = static_cast<std::uint8_t*>(LocalAlloc(LMEM_ZEROINIT, 256));
  if (translation == nullptr) {
    // Without the table, search per pixel: slow, but the picture stays right.
    for (std::int32_t j = 0; j < count; ++j) {
      destination[j] = source[j] < entries
                           ? static_cast<std::uint8_t>(NearestToTableEntry(table[source[j]]))
                           : 0;
    }
    return;
  }
  for (std::int32_t i = 0; i < entries; ++i) {
    translation[i] = static_cast<std::uint8_t>(NearestToTableEntry(table[i]));
  }
  for (std::int32_t j = 0; j < count; ++j) destination[j] = translation[source[j]];
  LocalFree(translation);
}
