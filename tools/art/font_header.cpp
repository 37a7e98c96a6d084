/*
 * Builds the font header bytes as 16-bit values: cell height, then cell width, then the same
 * advance for all 256 codes.
 */
#include "font_header.h"

#include "files/little_endian.h"
#include "font_glyphs.h"

namespace art {

std::vector<std::uint8_t> MakeFontHeader() {
  std::vector<std::uint8_t> out;
  auto put = [&out](int v) { files::Put16(out, static_cast<std::uint32_t>(v)); };
  put(kCellHeight);
  put(kCellWidth);
  for (int code = 0; code < 256; ++code) put(kAdvance);
  return out;
}

}  // namespace art
