// dozeze-art-sheet OUT.png IN.bmp...: one PNG showing every picture as the
// handheld shows it (each colour through the device palette), small ones
// enlarged, each labelled with its file name in our own font.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "files/png_file.h"
#include "palette332.h"
#include "text_mask.h"

namespace {

constexpr int kSheetWidth = 1310, kMargin = 10, kLabelHeight = 20;
constexpr std::uint32_t kBackdrop = 0x303038, kLabel = 0xE0E0C0;

struct Placed {
  art::IndexedImage image;
  std::string label;
  int scale, x, y;
};

}  // namespace

// argv[1] is the output PNG and every later argument is a BMP. Any input that fails to decode
// stops the program with exit status 1.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dozeze-art-sheet OUT.png IN.bmp...\n");
    return 2;
  }
  std::vector<Placed> placed;
  int x = kMargin, y = kMargin, rowHeight = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    // Reads the whole file. A missing file gives no bytes, which DecodeBmp rejects as "not a BMP
    // file".
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    auto image = art::DecodeBmp(bytes, &error);
    if (!image) {
      std::fprintf(stderr, "dozeze-art-sheet: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    // Only pictures at most 240 pixels on both sides are doubled.
    const int scale = image->width <= 240 && image->height <= 240 ? 2 : 1;
    std::string label = argv[i];
    // When there is no '/', find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
    // whole name.
    label = label.substr(label.find_last_of('/') + 1);
    // A cell is at least as wide as its label, so long names do not run into the next picture.
    const int w = std::max(image->width * scale, art::PlainTextWidth(label));
    const int h = image->height * scale + kLabelHeight;
    // When the picture would pass the right margin, placement starts a new row below the tallest
    // picture of the current one.
    if (x + w > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    placed.push_back({std::move(*image), label, scale, x, y});
    x += w + kMargin;
    rowHeight = std::max(rowHeight, h);
  }
  const int height = y + rowHeight + kMargin;
  std::vector<std::uint32_t> sheet(static_cast<std::size_t>(kSheetWidth * height), kBackdrop);
  // Writes are clipped to the sheet.
  auto put = [&](int px, int py, std::uint32_t c) {
    if (px >= 0 && py >= 0 && px < kSheetWidth && py < height) {
      sheet[static_cast<std::size_t>(py * kSheetWidth + px)] = c;
    }
  };
  for (const Placed& p : placed) {
    std::vector<std::uint32_t> shown;
    // Maps each colour to its nearest 332 entry and back, so the sheet shows what the device can
    // show.
    for (std::uint32_t c : p.image.colours) {
      shown.push_back(art::Colour332(art::Nearest332(art::Hex(c))));
    }
    for (int iy = 0; iy < p.image.height * p.scale; ++iy) {
      for (int ix = 0; ix < p.image.width * p.scale; ++ix) {
        // Dividing by the scale repeats each source pixel in a scale x scale block.
        put(p.x + ix, p.y + iy, shown[p.image.at(ix / p.scale, iy / p.scale)]);
      }
    }
    // The label sits 2 pixels below the picture, inside the kLabelHeight band.
    art::ForEachInkPixel(p.label, p.x, p.y + p.image.height * p.scale + 2,
                         [&](int px, int py) { put(px, py, kLabel); });
  }
  std::string error;
  if (!files::WritePng(argv[1], sheet.data(), kSheetWidth, height, &error)) {
    std::fprintf(stderr, "dozeze-art-sheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
