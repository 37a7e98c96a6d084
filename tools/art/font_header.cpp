#include "font_header.h"

#include "font_glyphs.h"

namespace art {

std::vector<std::uint8_t> MakeFontHeader() {
  std::vector<std::uint8_t> out;
  auto put = [&out](int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  put(kCellHeight);
  put(kCellWidth);
  for (int code = 0; code < 256; ++code) put(kAdvance);
  return out;
}

}  // namespace art
