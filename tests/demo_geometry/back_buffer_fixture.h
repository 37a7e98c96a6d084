// A 640 x 240 back buffer in test memory with the 3-3-2 palette, enough for
// the drawing primitives and colour matching without a device; rows stored
// bottom-up, as in the device's bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "demo/fixed_math.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "palette_332.h"
#include "plain_back_buffer.h"
#include "words/app_words.h"

class BackBufferTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t Width = 640;
  static constexpr std::int32_t Height = 240;
  static constexpr int Background = 7;

  void SetUp() override {
    BuildTrigTables();
    palette_ = Palette332();
    Graphics.paletteEntries = palette_.data();
    std::fill(back_.Memory().begin(), back_.Memory().end(), Background);
  }

  void TearDown() override { Graphics.paletteEntries = nullptr; }

  int Pixel(std::int32_t x, std::int32_t y) { return back_.At(x, y); }

  // Smallest rectangle of pixels that differ from the background colour.
  struct Extent {
    std::int32_t minX = Width, minY = Height, maxX = -1, maxY = -1;
    int count = 0;
  };
  Extent Changed() {
    Extent e;
    for (std::int32_t y = 0; y < Height; ++y) {
      for (std::int32_t x = 0; x < Width; ++x) {
        if (Pixel(x, y) == Background) continue;
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
        ++e.count;
      }
    }
    return e;
  }

 private:
  std::array<PALETTEENTRY, 256> palette_{};
  PlainBackBuffer back_{Width, Height, Background};
};
