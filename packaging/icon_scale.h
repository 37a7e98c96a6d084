// Scaling the 32-pixel icon art for desktop menus and the page: whole
// factors up (each pixel a square block), and halving (each 2x2 block one
// pixel), which together reach every multiple of half the art's width.
#pragma once

#include <cstdint>
#include <vector>

namespace icon {

// An RGBA image, rows top-down, 4 bytes a pixel.
struct Rgba {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Each pixel as a factor x factor block.
Rgba Enlarge(const Rgba& image, std::uint32_t factor);

// Each 2x2 block as one pixel: its alpha the block's mean, its colour the
// mean of the block's colours weighted by their alpha (so that transparent
// pixels lend no colour to the edge). Width and height must be even.
Rgba Halve(const Rgba& image);

// The image at size x size from a square one: a whole factor up, then a
// halving when size is an odd multiple of half the width. False when size
// is not a multiple of half the width.
bool ScaleTo(const Rgba& image, std::uint32_t size, Rgba* out);

}  // namespace icon
