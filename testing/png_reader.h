// Reads a screenshot back as 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
};

// Empty picture when the file is missing or not a PNG.
Picture ReadPng(const std::string& path);
