// PaletteEntries for tests that only need the table: the 3-3-2 entries put
// in place (and the previous pointer restored) for the fixture's lifetime.
#pragma once

#include <array>

#include "graphics/palette.h"
#include "palette_332.h"

class ThreeThreeTwoEntries {
 public:
  ThreeThreeTwoEntries() : entries_(Palette332()), saved_(PaletteEntries), savedShift_(GreyShift) {
    PaletteEntries = entries_.data();
    for (int i = 0; i < 256; ++i) savedGreys_[i] = GreyTable[i];
  }
  ~ThreeThreeTwoEntries() {
    PaletteEntries = saved_;
    GreyShift = savedShift_;
    for (int i = 0; i < 256; ++i) GreyTable[i] = savedGreys_[i];
  }
  ThreeThreeTwoEntries(const ThreeThreeTwoEntries&) = delete;
  ThreeThreeTwoEntries& operator=(const ThreeThreeTwoEntries&) = delete;

 private:
  std::array<PALETTEENTRY, 256> entries_;
  PALETTEENTRY* saved_;
  std::int32_t savedShift_;
  std::uint8_t savedGreys_[256];
};
