// A finished picture: palette indices, top row first, and its colour table.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;    // width * height, top row first
  std::vector<std::uint32_t> colours;  // 0xRRGGBB, 1..256 entries
  // Write the table size into the BMP header; 0 there means 256 entries.
  bool storeColourCount = false;

  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace art
