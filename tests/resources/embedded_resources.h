// Reading the program's embedded resources the way the device does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "indexed_image.h"

namespace resources_test {

// The bytes of a resource, or nothing when the table lacks it.
std::optional<std::span<const std::uint8_t>> Find(const std::string& type, int id);

struct Picture {
  std::vector<std::uint8_t> file;  // the decoded BMP file
  std::uint32_t sizeWord = 0;      // the decoded size stored in front of the stream
  art::IndexedImage image;
};

// Decompresses LZBITMAP id with the program's own decoder; fails the calling
// test (through ADD_FAILURE) and gives nothing when it cannot be read.
std::optional<Picture> LoadPicture(int id);

// The device palette index a colour table entry (0xRRGGBB) turns into at load
// time: the nearest 3-3-2 colour, lowest index on a tie.
int DeviceIndex(std::uint32_t colour);

}  // namespace resources_test
