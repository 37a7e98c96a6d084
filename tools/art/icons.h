// The program icon in the layout of icon resources: each image a "#3"
// resource (a 40-byte DIB header with doubled height, the colour table, the
// colour rows, then the 1-bit transparency rows, all bottom-up), and a "#14"
// group that lists them.
#pragma once

#include <cstdint>
#include <vector>

#include "indexed_image.h"

namespace art {

struct IconSet {
  std::vector<std::uint8_t> large;  // 32 x 32
  std::vector<std::uint8_t> small;  // 16 x 16
  std::vector<std::uint8_t> group;
};

// Resource ids of the two images, as the group names them.
constexpr int kLargeIconId = 1;
constexpr int kSmallIconId = 2;

// An image on the device palette whose keyIndex pixels are transparent.
std::vector<std::uint8_t> EncodeIconImage(const IndexedImage& image, int keyIndex);

IconSet MakeIcons();

}  // namespace art
