#include "platform/gdi/system_palette.h"

namespace platform::detail {
namespace {

constexpr PALETTEENTRY kLow[10] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
};
constexpr PALETTEENTRY kHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
    {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
    {0, 255, 255, 0},   {255, 255, 255, 0},
};

}  // namespace

std::array<PALETTEENTRY, 256> DefaultSystemPalette() {
  std::array<PALETTEENTRY, 256> p{};
  for (int i = 0; i < 10; ++i) {
    p[i] = kLow[i];
    p[246 + i] = kHigh[i];
  }
  int i = 10;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        p[i++] = {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51),
                  0};
      }
    }
  }
  // White belongs to entry 255 alone, so that matching white finds it.
  p[225] = {240, 240, 240, 0};
  for (int k = 0; i < 246; ++i, ++k) {
    BYTE grey = static_cast<BYTE>(8 + k * 12);
    p[i] = {grey, grey, grey, 0};
  }
  return p;
}

}  // namespace platform::detail
