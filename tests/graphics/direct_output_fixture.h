// Video memory over a plain buffer: Graphics.screen's video memory points at it
// and the screen is 640x240 at the chosen depth. Restores what it replaced.
// A device stands behind it for the memory-map questions the blitters ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "plain_back_buffer.h"
#include "platform/device.h"
#include "words/app_words.h"

class PlainVideoMemory {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 240;

  PlainVideoMemory(int bitsPerPixel, std::uint8_t fill)
      : device_(platform::DeviceConfig{}),
        bitsPerPixel_(bitsPerPixel),
        memory_(static_cast<std::size_t>(Width) * Height * bitsPerPixel / 8, fill),
        savedInfo_(Graphics.screen),
        savedActive_(AppActive.load()) {
    Graphics.screen.videoMemory = memory_.data();
    Graphics.screen.blitter = bitsPerPixel == 8   ? BlitDirect8
                              : bitsPerPixel == 4 ? BlitDirect4
                                                  : BlitDirect2;
    Graphics.screen.width = Width;
    Graphics.screen.height = Height;
    Graphics.screen.depth = bitsPerPixel;
    AppActive = 1;
    for (int i = 0; i < 256; ++i) savedGreys_[i] = Graphics.greyTable[i];
    // A grey table that keeps the index's low bits, so each pixel is traceable.
    const int mask = bitsPerPixel == 4 ? 15 : 3;
    for (int i = 0; i < 256; ++i) Graphics.greyTable[i] = static_cast<std::uint8_t>(i & mask);
  }
  ~PlainVideoMemory() {
    Graphics.screen = savedInfo_;
    AppActive = savedActive_;
    for (int i = 0; i < 256; ++i) Graphics.greyTable[i] = savedGreys_[i];
  }
  PlainVideoMemory(const PlainVideoMemory&) = delete;
  PlainVideoMemory& operator=(const PlainVideoMemory&) = delete;

  std::vector<std::uint8_t>& Memory() { return memory_; }
  int RowLength() const { return Width * bitsPerPixel_ / 8; }

  // Writes one device pixel value at (x, y) following the layout: leftmost
  // pixel of a byte in its highest bits.
  static void PutPixel(std::vector<std::uint8_t>& memory, int bitsPerPixel, int x, int y,
                       int value) {
    const int perByte = 8 / bitsPerPixel;
    std::uint8_t& byte = memory[static_cast<std::size_t>(y) * Width / perByte +
                                static_cast<std::size_t>(x / perByte)];
    const int shift = 8 - bitsPerPixel * (x % perByte + 1);
    const int mask = ((1 << bitsPerPixel) - 1) << shift;
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
  }

 private:
  platform::Device device_;
  int bitsPerPixel_;
  std::vector<std::uint8_t> memory_;
  ScreenInfoRecord savedInfo_;
  std::int32_t savedActive_;
  std::uint8_t savedGreys_[256];
};
