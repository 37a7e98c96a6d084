// PaletteEntries for tests that only need the table: the 3-3-2 entries put
// in place (and the previous pointer restored) for the fixture's lifetime.
#pragma once

#include "graphics/palette.h"

class ThreeThreeTwoEntries {
 public:
  ThreeThreeTwoEntries() : saved_(PaletteEntries), savedShift_(GreyShift) {
    for (int i = 0; i < 256; ++i) {
      entries_[i] = PALETTEENTRY{static_cast<BYTE>(i & 0xE0), static_cast<BYTE>((i << 3) & 0xE0),
                                 static_cast<BYTE>((i << 6) & 0xC0), 0};
    }
    PaletteEntries = entries_;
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
  PALETTEENTRY entries_[256];
  PALETTEENTRY* saved_;
  std::int32_t savedShift_;
  std::uint8_t savedGreys_[256];
};
