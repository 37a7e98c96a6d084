/*
 * Builds sample palette pictures, one byte per pixel, as complete BMP files. BackgroundBmp fills a
 * SampleBmp with a made-up colour table and generated rows, and BuildBmp puts the file and info
 * headers in front of them. The rows imitate a rendered scene reduced to a palette: smooth waves
 * with ordered dithering, solid discs and sparse noise. Every random choice comes from a seeded
 * std::mt19937, so one seed always gives the same bytes.
 */
#include "sample_pictures.h"

#include "files/little_endian.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace lzhuf {
namespace {

using files::Put16;
using files::Put32;

}  // namespace

std::vector<std::uint8_t> BuildBmp(const SampleBmp& bmp) {
  std::vector<std::uint8_t> out;
  // 54 is the 14 file-header bytes plus the 40 info-header bytes written below. A 256-colour table
  // adds 1024 bytes, giving offset 1078.
  const auto offset = static_cast<std::uint32_t>(54 + bmp.colourTable.size());
  out.push_back('B');
  out.push_back('M');
  // The file size is the pixel offset plus the row bytes.
  Put32(out, static_cast<std::uint32_t>(offset + bmp.rows.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, bmp.headerSize);
  Put32(out, static_cast<std::uint32_t>(bmp.width));
  Put32(out, static_cast<std::uint32_t>(bmp.height));
  Put16(out, 1);
  Put16(out, bmp.bitCount);
  Put32(out, bmp.compression);
  // The image size counts the row bytes, padding included.
  Put32(out, static_cast<std::uint32_t>(bmp.rows.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, bmp.coloursUsed);
  Put32(out, 0);
  out.insert(out.end(), bmp.colourTable.begin(), bmp.colourTable.end());
  out.insert(out.end(), bmp.rows.begin(), bmp.rows.end());
  return out;
}

std::vector<std::uint8_t> BackgroundRows(int width, int height, int colours, std::uint32_t seed) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::mt19937 random(seed);
  // Rows are padded to a multiple of 4 bytes, so width 321 gives a stride of 324. The padding
  // bytes stay 0.
  const int stride = (width + 3) & ~3;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height, 0);
  struct Disc {
    int x, y, radius, colour;
  };
  std::vector<Disc> discs;
  // Twelve discs, each with a radius of 4-43 and a palette index.
  for (int i = 0; i < 12; ++i) {
    discs.push_back({static_cast<int>(random() % width), static_cast<int>(random() % height),
                     4 + static_cast<int>(random() % 40), static_cast<int>(random() % colours)});
  }
  const int bands = std::max(colours - 1, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Smooth waves in 16ths of a band, dithered between neighbouring
      // bands, like a rendered picture reduced to a palette.
      const double wave = 0.5 + 0.25 * std::sin(x * 0.031 + y * 0.017) +
                          0.25 * std::sin(std::hypot(x - width * 0.3, y - height * 0.6) * 0.05);
      // wave lies in 0-1. With 16 colours (15 bands) and wave 0.5, level is 120: band 7, plus one
      // wherever the threshold is below 8, which is half the cells.
      const int level = static_cast<int>(wave * 16 * bands);
      int colour = level / 16 + ((level % 16) > kBayer[y & 3][x & 3] ? 1 : 0);
      for (const Disc& d : discs) {
        const int dx = x - d.x, dy = y - d.y;
        // When discs overlap, the later one wins.
        if (dx * dx + dy * dy < d.radius * d.radius) colour = d.colour;
      }
      // About one pixel in 16 is nudged by -1, 0 or +1. The clamp below keeps it in the palette.
      if (random() % 16 == 0) colour += static_cast<int>(random() % 3) - 1;
      // Rows are stored bottom-up, so picture row y goes to row height - 1 - y.
      rows[static_cast<std::size_t>(height - 1 - y) * stride + x] =
          static_cast<std::uint8_t>(std::clamp(colour, 0, colours - 1));
    }
  }
  return rows;
}

std::vector<std::uint8_t> SampleColourTable(int colours) {
  std::vector<std::uint8_t> table;
  for (int i = 0; i < colours; ++i) {
    // Values wrap to 8 bits: i = 40 gives 280, stored as 24.
    table.push_back(static_cast<std::uint8_t>(i * 7));
    table.push_back(static_cast<std::uint8_t>(255 - i));
    table.push_back(static_cast<std::uint8_t>(i * 3));
    table.push_back(0);
  }
  return table;
}

std::vector<std::uint8_t> BackgroundBmp(int width, int height, int colours, std::uint32_t seed) {
  SampleBmp bmp;
  bmp.width = width;
  bmp.height = height;
  // 0 stands for a full 256-entry palette, which List reads back as 256.
  bmp.coloursUsed = colours == 256 ? 0 : static_cast<std::uint32_t>(colours);
  bmp.colourTable = SampleColourTable(colours);
  bmp.rows = BackgroundRows(width, height, colours, seed);
  return BuildBmp(bmp);
}

}  // namespace lzhuf
