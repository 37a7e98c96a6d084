/*
 * Builds antialiased coverage masks from the bitmap font and measures plain text. The constructor
 * first lays out the glyphs by their inked columns with a moving pen, then sizes the mask and
 * fills each pixel by 4 x 4 supersampling against every placed glyph, whose pixels are bilinearly
 * interpolated and counted as ink at one half or more.
 */
#include "text_mask.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

struct Placed {
  int code;
  int inkLeft;    // first inked column of the cell
  double offset;  // where that column lands in the mask
};

double Ink(int code, int x, int y) {
  return GlyphInk(code, x, y) ? 1.0 : 0.0;
}

// Glyph value between pixel centres.
double Smooth(int code, double u, double v) {
  // The half-pixel shift puts whole coordinates at glyph pixel centres; columns x and x + 1 can
  // fall one outside the cell.
  u -= 0.5;
  v -= 0.5;
  const int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
  const double fx = u - x, fy = v - y;
  const double top = Ink(code, x, y) * (1 - fx) + Ink(code, x + 1, y) * fx;
  const double bottom = Ink(code, x, y + 1) * (1 - fx) + Ink(code, x + 1, y + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

}  // namespace

TextMask::TextMask(std::string_view text, double scale, double gap) {
  std::vector<Placed> placed;
  double pen = 0;
  for (char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    // first starts past the cell and last below zero, so a glyph with no ink leaves last at -1.
    int first = kCellWidth, last = -1;
    for (int x = 0; x < kCellWidth; ++x) {
      for (int y = 0; y < kCellHeight; ++y) {
        if (GlyphInk(code, x, y)) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    if (last < 0) {  // a space
      // A glyph with no ink only moves the pen half a scaled glyph width and is not placed.
      pen += kGlyphWidth * scale * 0.5;
      continue;
    }
    placed.push_back({code, first, pen});
    pen += (last - first + 1) * scale + gap;
  }
  // The gap after the last letter is dropped, then two columns added; e.g. two letters of 3 ink
  // columns, scale 2, gap 1: pen ends at 14, width ceil(13) + 2 = 15.
  width_ = static_cast<int>(std::ceil(pen - gap)) + 2;
  height_ = static_cast<int>(std::ceil(kCellHeight * scale));
  coverage_.assign(static_cast<std::size_t>(width_ * height_), 0.0);

  constexpr int kSamples = 4;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
          for (const Placed& p : placed) {
            const double u = (px - p.offset) / scale + p.inkLeft;
            // u is in cell columns; glyphs whose cell, with a column of slack each side, misses
            // the sample are skipped.
            if (u < p.inkLeft - 1 || u > p.inkLeft + kCellWidth) continue;
            if (Smooth(p.code, u, py / scale) >= 0.5) {
              ++hits;
              // A sample counts once even where glyphs overlap.
              break;
            }
          }
        }
      }
      coverage_[static_cast<std::size_t>(y * width_ + x)] = hits / double(kSamples * kSamples);
    }
  }
}

double TextMask::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0;
  return coverage_[static_cast<std::size_t>(y * width_ + x)];
}

int PlainTextWidth(std::string_view text) {
  return static_cast<int>(text.size()) * kAdvance;
}

}  // namespace art
