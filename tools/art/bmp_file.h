// 8-bit Windows BMP files: bottom-up rows padded to 4 bytes, a 40-byte info
// header and a colour table of blue, green, red, reserved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "indexed_image.h"

namespace art {

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image);

// Reads an uncompressed 8-bit BMP with a 40-byte info header; the colour
// table keeps biClrUsed entries (256 when it is 0) and storeColourCount
// records whether biClrUsed was set. Gives nothing and an explanation for
// anything else.
std::optional<IndexedImage> DecodeBmp(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace art
