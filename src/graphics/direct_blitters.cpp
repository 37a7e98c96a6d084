// Writing back buffer rectangles straight into video memory: rows top-down
// without padding; at 4 and 2 bits per pixel the leftmost pixel of a byte
// sits in its highest bits and each index goes through Graphics.greyTable.
#include <algorithm>
#include <cstddef>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

namespace {

constexpr UINT_PTR OtherMemorySize = 768000;

void AskAboutOtherMemory(std::uintptr_t address) {
  IsBadWritePtr(reinterpret_cast<void*>(address), OtherMemorySize);
}

// Tells the CPU model what a grey blit does: every pixel converted through
// Graphics.greyTable, and rowBytes a row stored one at a time into video memory.
void CountGreyBlit(const std::uint8_t* firstRow, int width, int height, int rowBytes,
                   std::uint64_t cyclesPerPixel) {
  const auto rows = static_cast<std::uint64_t>(std::max(height, 0));
  CountCycles(static_cast<std::uint64_t>(width) * rows * cyclesPerPixel);
  CountStores(firstRow, static_cast<std::size_t>(rowBytes) * rows);
}

// Video memory byte holding pixel (x, y) at the given depth.
std::uint8_t* VideoByte(int x, int y, int bitsPerPixel) {
  const std::ptrdiff_t rowLength = Graphics.screen.width * bitsPerPixel / 8;
  return Graphics.screen.videoMemory + y * rowLength + x * bitsPerPixel / 8;
}

}  // namespace

void BlitDirect8(int x, int y, int width, int height, const Surface* source, int sx, int sy) {
  AskAboutOtherMemory(0x42000000);
  AskAboutOtherMemory(0x43000000);
  if (width <= 0) return;
  const std::ptrdiff_t rowLength = Graphics.screen.width;
  const std::ptrdiff_t sourceStride = SurfaceStride(source->width);
  std::uint8_t* to = VideoByte(x, y, 8);
  const std::uint8_t* from = SurfacePixelAddress(source, sx, sy);
  CountCopy(to, static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(height, 0)));
  for (int row = 0; row < height; ++row) {
    std::copy_n(from, width, to);
    to += rowLength;
    from -= sourceStride;
  }
}

void BlitDirect4(int x, int y, int width, int height, const Surface* source, int sx, int sy) {
  AskAboutOtherMemory(0x42000000);
  if (width <= 0) return;
  const std::ptrdiff_t rowLength = Graphics.screen.width / 2;
  const std::ptrdiff_t sourceStride = SurfaceStride(source->width);
  const bool leading = (x & 1) != 0;
  const bool trailing = ((x + width) & 1) != 0;
  const int whole = (width - (leading ? 1 : 0)) / 2;
  std::uint8_t* rowStart = VideoByte(x, y, 4);
  const std::uint8_t* sourceRow = SurfacePixelAddress(source, sx, sy);
  CountGreyBlit(rowStart, width, height, (leading ? 1 : 0) + whole + (trailing ? 1 : 0),
                GreyPixel4Cycles);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* to = rowStart;
    const std::uint8_t* from = sourceRow;
    if (leading) {
      *to = static_cast<std::uint8_t>((*to & 0xF0) | Graphics.greyTable[*from++]);
      ++to;
    }
    for (int i = 0; i < whole; ++i) {
      *to++ = static_cast<std::uint8_t>((Graphics.greyTable[from[0]] << 4) |
                                        Graphics.greyTable[from[1]]);
      from += 2;
    }
    if (trailing) *to = static_cast<std::uint8_t>((*to & 0x0F) | (Graphics.greyTable[*from] << 4));
    rowStart += rowLength;
    sourceRow -= sourceStride;
  }
}

namespace {

// Puts a 2-bit value at position 0..3 of a byte, position 0 in bits 7..6.
void PutQuarter(std::uint8_t* byte, int position, std::uint8_t value) {
  const int shift = 6 - 2 * position;
  *byte = static_cast<std::uint8_t>((*byte & ~(3 << shift)) | ((value & 3) << shift));
}

}  // namespace

void BlitDirect2(int x, int y, int width, int height, const Surface* source, int sx, int sy) {
  AskAboutOtherMemory(0x42000000);
  if (width <= 0) return;
  const std::ptrdiff_t rowLength = Graphics.screen.width / 4;
  const std::ptrdiff_t sourceStride = SurfaceStride(source->width);
  // The leading byte takes positions x mod 4 up to 3, or up to the last
  // pixel when the rectangle ends inside it.
  const int firstPosition = x & 3;
  const int leadingCount = firstPosition == 0 ? 0 : std::min(4 - firstPosition, width);
  const int whole = (width - leadingCount) / 4;
  const int trailingCount = (width - leadingCount) % 4;
  std::uint8_t* rowStart = VideoByte(x, y, 2);
  const std::uint8_t* sourceRow = SurfacePixelAddress(source, sx, sy);
  CountGreyBlit(rowStart, width, height,
                (leadingCount != 0 ? 1 : 0) + whole + (trailingCount != 0 ? 1 : 0),
                GreyPixel2Cycles);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* to = rowStart;
    const std::uint8_t* from = sourceRow;
    if (leadingCount != 0) {
      for (int i = 0; i < leadingCount; ++i)
        PutQuarter(to, firstPosition + i, Graphics.greyTable[*from++]);
      ++to;
    }
    for (int i = 0; i < whole; ++i) {
      *to++ = static_cast<std::uint8_t>(
          (Graphics.greyTable[from[0]] << 6) | (Graphics.greyTable[from[1]] << 4) |
          (Graphics.greyTable[from[2]] << 2) | Graphics.greyTable[from[3]]);
      from += 4;
    }
    for (int i = 0; i < trailingCount; ++i) PutQuarter(to, i, Graphics.greyTable[*from++]);
    rowStart += rowLength;
    sourceRow -= sourceStride;
  }
}
