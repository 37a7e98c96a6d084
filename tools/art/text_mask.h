// Lettering with our own font: coverage masks of enlarged, smoothed text for
// titles, and plain one-to-one text for small labels.
#pragma once

#include <string_view>
#include <vector>

namespace art {

class TextMask {
 public:
  // Text enlarged by scale, letters set by their ink width plus gap pixels
  // (the font's fixed pitch would leave wide holes in a title). Edges are
  // smoothed by interpolating the glyph pixels.
  TextMask(std::string_view text, double scale, double gap);

  int width() const { return width_; }
  int height() const { return height_; }
  // Coverage 0..1; 0 outside the mask.
  double at(int x, int y) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<double> coverage_;
};

// Width in pixels of text written at the font's own size and pitch.
int PlainTextWidth(std::string_view text);

// Calls plot(x, y) for every ink pixel of text written at the font's own size
// and pitch with its cell's top-left corner at (left, top).
template <typename Plot>
void ForEachInkPixel(std::string_view text, int left, int top, Plot plot);

}  // namespace art

#include "font_glyphs.h"

namespace art {

template <typename Plot>
void ForEachInkPixel(std::string_view text, int left, int top, Plot plot) {
  int pen = left;
  for (char c : text) {
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        if (GlyphInk(static_cast<unsigned char>(c), x, y)) plot(pen + x, top + y);
      }
    }
    pen += kAdvance;
  }
}

}  // namespace art
