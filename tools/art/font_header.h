// The font header resource: cell height, cell width, then an advance width for
// each of the 256 codes, as little-endian 16-bit values.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

std::vector<std::uint8_t> MakeFontHeader();

}  // namespace art
