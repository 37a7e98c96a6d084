// A decoded 8-bit BMP file turned into a surface's pixels: the header
// fields the loader reads, the checks it makes of them, and the colour
// translation into the program palette.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

// Offsets into a BMP file of the info-header fields that are read.
inline constexpr std::uint32_t kBmpInfoSize = 14;
inline constexpr std::uint32_t kBmpWidth = 18;
inline constexpr std::uint32_t kBmpHeight = 22;
inline constexpr std::uint32_t kBmpBitCount = 28;
inline constexpr std::uint32_t kBmpCompression = 30;
inline constexpr std::uint32_t kBmpColoursUsed = 46;
inline constexpr std::uint32_t kBmpColourTable = 54;  // the file header, then 40 bytes of info

// Fills a zero-filled surface record (width, height, bitmap, bits, key
// NoKey) from the `size` bytes of a decoded BMP file. Refuses, leaving the
// record as it was and nothing allocated, a file that is not an
// uncompressed bottom-up 8-bit picture with a 40-byte info header, at most
// 256 colours, and all of its colour table and pixel rows in `size`, or whose
// pixel memory cannot be made.
bool BmpToSurface(Surface* record, const std::uint8_t* file, std::uint32_t size);
