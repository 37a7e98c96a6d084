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

// The 40-byte info header of an uncompressed 8-bit picture, as BMP files and
// icon images both store it; an icon's rows count its mask rows too.
struct InfoHeader {
  std::uint32_t width;
  std::uint32_t rows;
  std::uint32_t imageBytes;
  std::uint32_t pixelsPerMetre;  // both ways; 0 when unstated
  std::uint32_t coloursUsed;     // 0: all 256
};
void PutInfoHeader(std::vector<std::uint8_t>& out, const InfoHeader& header);

// The colour table after it: blue, green, red, reserved for each 0xRRGGBB.
void PutColourTable(std::vector<std::uint8_t>& out, std::span<const std::uint32_t> colours);

// Reads an uncompressed 8-bit BMP with a 40-byte info header; the colour
// table keeps biClrUsed entries (256 when it is 0) and storeColourCount
// records whether biClrUsed was set. Gives nothing and an explanation for
// anything else.
std::optional<IndexedImage> DecodeBmp(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace art
