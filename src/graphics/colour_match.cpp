// Nearest-colour search over Graphics.paletteEntries and picture translation.
#include "graphics/graphics_state.h"
#include "graphics/palette.h"

#include "platform/forbidden.h"

namespace {

constexpr int kPaletteSize = 256;

}  // namespace

int NearestColour(COLORREF colour) {
  // Mended: without the palette's entries (set-up ran out of memory) every
  // colour is the first entry.
  if (Graphics.paletteEntries == nullptr) return 0;
  const int r = static_cast<int>(colour & 0xFF);
  const int g = static_cast<int>((colour >> 8) & 0xFF);
  const int b = static_cast<int>((colour >> 16) & 0xFF);
  // Every distance first, then the smallest, then the first entry at it: three
  // loops without a branch on the data, which the compiler makes vector code
  // of, where one loop keeping the best so far compares entry by entry.
  const PALETTEENTRY* const entries = Graphics.paletteEntries;
  int distance[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    const int dr = entries[i].peRed - r;
    const int dg = entries[i].peGreen - g;
    const int db = entries[i].peBlue - b;
    distance[i] = dr * dr + dg * dg + db * db;
  }
  int best = distance[0];
  for (int i = 1; i < kPaletteSize; ++i) best = distance[i] < best ? distance[i] : best;
  int result = 0;
  while (distance[result] != best) ++result;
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
