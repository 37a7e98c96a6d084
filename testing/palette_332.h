// The program's 3-3-2 palette for tests, benchmarks and fuzzers: index bits
// rrrgggbb, each level at the top of its byte (index 0xE0 is red 224, 0x03
// blue 192). One copy, so that a fixture and the program cannot drift apart.
#pragma once

#include <array>
#include <cstdint>

#include "platform/wince.h"

inline constexpr PALETTEENTRY Palette332Entry(int index) {
  return {static_cast<BYTE>(index & 0xE0), static_cast<BYTE>((index << 3) & 0xE0),
          static_cast<BYTE>((index << 6) & 0xC0), 0};
}

// The same colour in a colour table's order (blue, green, red, reserved), as
// in BMP files and DIB sections.
inline constexpr RGBQUAD Palette332Quad(int index) {
  const PALETTEENTRY e = Palette332Entry(index);
  return {e.peBlue, e.peGreen, e.peRed, 0};
}

inline constexpr std::array<PALETTEENTRY, 256> Palette332() {
  std::array<PALETTEENTRY, 256> entries{};
  for (int i = 0; i < 256; ++i) entries[static_cast<std::size_t>(i)] = Palette332Entry(i);
  return entries;
}
