// Grey levels of palette entries for 2- and 4-bit screens.
#include "graphics/graphics_state.h"
#include "graphics/palette.h"

#include "platform/forbidden.h"

int GreyLevel(const PALETTEENTRY& entry) {
  // Each step rounds on its own, in this order: boundary entries such as
  // (64, 64, 64) depend on it.
  const double a = static_cast<double>(entry.peRed) * 0.3;
  const double b = static_cast<double>(entry.peGreen) * 0.59;
  const double c = static_cast<double>(entry.peBlue) * 0.11;
  double s = a + b;
  s = s + c;
  s = s * 2.0;
  const int m = static_cast<int>(s);
  return m >= 256 ? 255 : m;
}

void FillGreyTable() {
  if (Graphics.greyShift == 0) return;
  for (int i = 0; i < 256; ++i) {
    Graphics.greyTable[i] =
        static_cast<std::uint8_t>(GreyLevel(Graphics.paletteEntries[i]) >> Graphics.greyShift);
  }
}
