// Graphics.paletteEntries for tests that only need the table: the 3-3-2 entries put
// in place (and the previous pointer restored) for the fixture's lifetime.
#pragma once

#include <array>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "palette_332.h"

class ThreeThreeTwoEntries {
 public:
  ThreeThreeTwoEntries()
      : entries_(Palette332()), saved_(Graphics.paletteEntries), savedShift_(Graphics.greyShift) {
    Graphics.paletteEntries = entries_.data();
    for (int i = 0; i < 256; ++i) savedGreys_[i] = Graphics.greyTable[i];
  }
  ~ThreeThreeTwoEntries() {
    Graphics.paletteEntries = saved_;
    Graphics.greyShift = savedShift_;
    for (int i = 0; i < 256; ++i) Graphics.greyTable[i] = savedGreys_[i];
  }
  ThreeThreeTwoEntries(const ThreeThreeTwoEntries&) = delete;
  ThreeThreeTwoEntries& operator=(const ThreeThreeTwoEntries&) = delete;

 private:
  std::array<PALETTEENTRY, 256> entries_;
  PALETTEENTRY* saved_;
  std::int32_t savedShift_;
  std::uint8_t savedGreys_[256];
};
