// Picture 1: the glyph cells, 16 to a row, light ink on black. The program
// treats every pixel that differs from the top-left one as ink, so the sheet
// holds exactly two colours.
#include "font_glyphs.h"
#include "palette332.h"
#include "pictures.h"

namespace art {
namespace {

constexpr int kBackground = 0x00;
constexpr int kInk = 0xFF;
constexpr int kBoxCode = 127;

bool BoxInk(int x, int y) {
  const bool inside =
      x >= kGlyphLeft && x < kGlyphLeft + kGlyphWidth && y >= kGlyphTop && y <= kGlyphTop + 10;
  const bool border =
      x == kGlyphLeft || x == kGlyphLeft + kGlyphWidth - 1 || y == kGlyphTop || y == kGlyphTop + 10;
  return inside && border;
}

}  // namespace

IndexedImage MakeGlyphSheet() {
  IndexedImage image;
  image.width = 16 * kCellWidth;
  image.height = 8 * kCellHeight + 1;
  image.colours = DeviceColours();
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), kBackground);
  for (int code = 32; code < 128; ++code) {
    const int left = code % 16 * kCellWidth, top = code / 16 * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        const bool ink = code == kBoxCode ? BoxInk(x, y) : GlyphInk(code, x, y);
        if (ink) image.at(left + x, top + y) = kInk;
      }
    }
  }
  return image;
}

}  // namespace art
