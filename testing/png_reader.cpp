/*
 * Decodes a PNG with libpng's simplified API and packs each pixel into 0x00RRGGBB.
 */
#include "png_reader.h"

#include <png.h>

namespace test {

PngPicture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  PngPicture picture;
  // Read from the header before `format` is overwritten below.
  picture.paletted = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  // Asking for 3-byte RGB makes libpng expand any colour map, so the buffer holds three bytes per
  // pixel whatever the file stored.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
    // For example, bytes 0x12, 0x34, 0x56 become 0x00123456.
    picture.rgb[i] =
        std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return picture;
}

}  // namespace test
