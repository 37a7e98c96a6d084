// A back buffer over plain memory, so that drawing and direct output can be
// checked without the device. Restores the globals it replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"

class PlainBackBuffer {
 public:
  PlainBackBuffer(std::int32_t width, std::int32_t height, std::uint8_t fill = 0)
      : stride_((width + 3) / 4 * 4),
        pixels_(static_cast<std::size_t>(stride_) * height, fill),
        savedInfo_(Graphics.screen),
        savedBack_(Graphics.backBuffer) {
    surface_ = Surface{nullptr, pixels_.data(), width, height, NoKey};
    Graphics.backBuffer = &surface_;
    // A screen of the back buffer's size, as SetupGraphics makes it.
    Graphics.screen.width = width;
    Graphics.screen.height = height;
  }
  ~PlainBackBuffer() {
    Graphics.screen = savedInfo_;
    Graphics.backBuffer = savedBack_;
  }
  PlainBackBuffer(const PlainBackBuffer&) = delete;
  PlainBackBuffer& operator=(const PlainBackBuffer&) = delete;

  // Pixel (x, y) with y = 0 the top row: rows are stored bottom-up.
  std::uint8_t& At(int x, int y) {
    return pixels_[static_cast<std::size_t>(surface_.height - 1 - y) * stride_ + x];
  }

  // Every pixel of the given colour, row by row from the top.
  std::vector<std::pair<int, int>> PixelsOf(std::uint8_t colour) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < surface_.height; ++y) {
      for (int x = 0; x < surface_.width; ++x) {
        if (At(x, y) == colour) found.emplace_back(x, y);
      }
    }
    return found;
  }

  std::vector<std::uint8_t>& Memory() { return pixels_; }
  Surface& Record() { return surface_; }

 private:
  std::int32_t stride_;
  std::vector<std::uint8_t> pixels_;
  Surface surface_{};
  ScreenInfoRecord savedInfo_;
  Surface* savedBack_;
};

// A source surface over plain memory, pixels given top row first.
class PlainSurface {
 public:
  PlainSurface(std::int32_t width, std::int32_t height, std::uint8_t fill = 0)
      : stride_((width + 3) / 4 * 4), pixels_(static_cast<std::size_t>(stride_) * height, fill) {
    surface_ = Surface{nullptr, pixels_.data(), width, height, NoKey};
  }
  std::uint8_t& At(int x, int y) {
    return pixels_[static_cast<std::size_t>(surface_.height - 1 - y) * stride_ + x];
  }
  Surface* operator->() { return &surface_; }
  Surface* Get() { return &surface_; }
  std::vector<std::uint8_t>& Memory() { return pixels_; }

 private:
  std::int32_t stride_;
  std::vector<std::uint8_t> pixels_;
  Surface surface_{};
};
