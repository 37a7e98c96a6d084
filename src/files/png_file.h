// PNG files of device screens and art: the screenshot option, contact sheets
// and the bitmap converter all write through here.
#pragma once

#include <cstdint>
#include <string>

namespace files {

// Writes width x height pixels of 0x00RRGGBB, top row first, as 8-bit RGB.
bool WritePng(const std::string& path, const std::uint32_t* rgb, int width, int height,
              std::string* error);

// Writes width x height palette indices, top row first, with a palette of
// paletteSize (1..256) colours in 0x00RRGGBB.
bool WritePalettePng(const std::string& path, const std::uint8_t* indices, int width, int height,
                     const std::uint32_t* palette, int paletteSize, std::string* error);

}  // namespace files
