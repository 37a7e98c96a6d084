// dozeze-icon OUT.png [SIZE]: the program's large icon (icon resource 1), as
// compiled into it, written as a PNG with its transparent pixels kept, for
// desktop menus. With SIZE, a multiple of half the icon's width, it is
// scaled by whole factors (icon_scale.h): each pixel a square block, then
// each 2x2 block one pixel where SIZE is an odd multiple of the half (16 and
// 48 for the 32-pixel art), for the hicolor sizes and the page's icons.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "icon_scale.h"
#include "program_resources.h"

namespace {

constexpr const char* kIconType = "#3";
constexpr int kLargeIcon = 1;
constexpr long kLargestSize = 1024;

std::uint32_t Word(const std::uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// An icon image: a 40-byte header whose height counts the colour rows and the
// mask rows together, the colour table, 8-bit colour rows, then 1-bit mask
// rows (set: transparent), both bottom-up with rows padded to 4 bytes.
bool IconToRgba(const std::uint8_t* data, std::size_t size, icon::Rgba* image) {
  if (size < 40 || Word(data) != 40) return false;
  const std::uint32_t width = Word(data + 4);
  const std::uint32_t height = Word(data + 8) / 2;
  const unsigned bits = data[14] | data[15] << 8;
  const std::uint32_t colours = Word(data + 32) == 0 ? 256 : Word(data + 32);
  if (bits != 8 || width == 0 || width > 256 || height == 0 || height > 256 || colours > 256) {
    return false;
  }
  const std::size_t colourStride = (width + 3) & ~3u;
  const std::size_t maskStride = (width + 31) / 32 * 4;
  const std::uint8_t* table = data + 40;
  const std::uint8_t* rows = table + colours * 4;
  const std::uint8_t* mask = rows + colourStride * height;
  if (mask + maskStride * height > data + size) return false;

  image->width = width;
  image->height = height;
  image->pixels.assign(std::size_t{width} * height * 4, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint32_t stored = height - 1 - y;  // bottom-up
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t index = rows[stored * colourStride + x];
      const bool clear = (mask[stored * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
      std::uint8_t* pixel = image->pixels.data() + (std::size_t{y} * width + x) * 4;
      if (index >= colours || clear) continue;
      pixel[0] = table[index * 4 + 2];
      pixel[1] = table[index * 4 + 1];
      pixel[2] = table[index * 4];
      pixel[3] = 255;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: dozeze-icon OUT.png [SIZE]\n";
    return 2;
  }
  const long size = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    if (std::strcmp(r.type, kIconType) != 0 || r.id != kLargeIcon) continue;
    icon::Rgba art;
    if (!IconToRgba(r.data, r.size, &art)) {
      std::cerr << "dozeze-icon: icon " << kLargeIcon << " is not an 8-bit icon image\n";
      return 1;
    }
    icon::Rgba scaled = art;
    if (argc == 3 && (size <= 0 || size > kLargestSize ||
                      !icon::ScaleTo(art, static_cast<std::uint32_t>(size), &scaled))) {
      std::cerr << "dozeze-icon: SIZE " << argv[2] << " is not a whole multiple of "
                << art.width / 2 << " up to " << kLargestSize << "\n";
      return 2;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = scaled.width;
    image.height = scaled.height;
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, argv[1], 0, scaled.pixels.data(), 0, nullptr) == 0) {
      std::cerr << "dozeze-icon: " << argv[1] << ": " << image.message << "\n";
      return 1;
    }
    return 0;
  }
  std::cerr << "dozeze-icon: the program has no icon " << kLargeIcon << "\n";
  return 1;
}
