// Reads a PNG file back for the tests that check what a run or a writer
// left: its pixels as 0x00RRGGBB, top row first, any palette expanded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PngPicture {
  int width = 0;
  int height = 0;
  bool paletted = false;  // stored as indices into a colour table
  std::vector<std::uint32_t> rgb;
};

// An empty picture when the file is missing or not a whole PNG.
PngPicture ReadPng(const std::string& path);

}  // namespace test
