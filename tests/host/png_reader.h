// Reads PNG files back for the tests through libpng's simplified API.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct ReadBack {
  int width = 0;
  int height = 0;
  int colorType = -1;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB after expanding any palette
};

inline ReadBack ReadPng(const std::string& path) {
  ReadBack result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.colorType =
      (image.format & PNG_FORMAT_FLAG_COLORMAP) ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return ReadBack{};
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    result.rgb.push_back(static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 |
                         bytes[i + 2]);
  }
  return result;
}

}  // namespace test
