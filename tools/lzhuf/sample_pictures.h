// Pictures made up for tests and benchmarks: complete 8-bit BMP files with
// whatever header fields a case needs, and pixels that compress like the
// demo's backgrounds (dithered gradients, flat shapes, a little noise).
#pragma once

#include <cstdint>
#include <vector>

namespace lzhuf {

struct SampleBmp {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 8;
  std::uint32_t headerSize = 40;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;  // 0: a full table of 2^bitCount entries
  // The colour table as (blue, green, red, reserved) entries.
  std::vector<std::uint8_t> colourTable;
  // The pixel rows as stored, bottom row first, each padded to 4 bytes.
  std::vector<std::uint8_t> rows;
};

// The file: 14-byte file header, 40-byte info header, table, rows.
std::vector<std::uint8_t> BuildBmp(const SampleBmp& bmp);

// Stored rows (bottom-up, padded) of a background-like picture whose pixels
// use the colours 0..colours-1.
std::vector<std::uint8_t> BackgroundRows(int width, int height, int colours, std::uint32_t seed);

// A table of `colours` distinct entries.
std::vector<std::uint8_t> SampleColourTable(int colours);

// BuildBmp of a width x height background with the given colour count
// (256 stored with biClrUsed 0).
std::vector<std::uint8_t> BackgroundBmp(int width, int height, int colours, std::uint32_t seed);

}  // namespace lzhuf
