// Picture 1002, under the magnifying lens: a printed circuit board full of
// small things worth a closer look - gold tracks, vias, chips with legible
// markings and white silkscreen labels.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "prng.h"
#include "quantize.h"
#include "text_mask.h"

namespace art {
namespace {

constexpr int kWidth = 640, kHeight = 240;
constexpr int kGrid = 6;  // tracks run on a 6-pixel grid
// 640 / 6 gives 106 columns, and 240 / 6 gives 40 rows, with integer division.
constexpr int kCols = kWidth / kGrid, kRows = kHeight / kGrid;

const Rgb kBoard = Hex(0x145A30), kTrack = Hex(0xD8B048), kTrackDark = Hex(0x8A7028);
const Rgb kSilk = Hex(0xF0F0E8), kChip = Hex(0x202024), kPin = Hex(0xC8CCD0);

struct Chip {
  int col, row, cols, rows;  // in grid cells
  std::string label;
};

// Holds the picture together with one "taken" flag per grid cell. Chips, tracks and parts claim
// cells through Take and test them through Free, so later items avoid earlier ones.
class Board {
 public:
  Board() : canvas_(kWidth, kHeight), used_(kCols * kRows, false) {
    canvas_.Paint(1, [](double x, double y) {
      // Glass-fibre weave and a little mottling.
      const double weave = 0.5 + 0.25 * std::sin(x * 1.3) * std::sin(y * 1.3);
      const double mottle = Fractal2(x / 40, y / 40, 3, 61);
      return kBoard * (0.8 + 0.25 * mottle + 0.1 * weave);
    });
  }

  Canvas& canvas() { return canvas_; }

  bool Free(int col, int row) const {
    // Cells on the outer ring of the grid are never free, which keeps tracks and parts at least
    // one cell from the picture edge.
    return col >= 1 && row >= 1 && col < kCols - 1 && row < kRows - 1 && !used_[Index(col, row)];
  }
  void Take(int col, int row) { used_[Index(col, row)] = true; }

  void Dot(double cx, double cy, double radius, Rgb colour) {
    // The loops reach one pixel past the radius, so the soft edge is fully drawn.
    for (int y = static_cast<int>(cy - radius - 1); y <= cy + radius + 1; ++y) {
      for (int x = static_cast<int>(cx - radius - 1); x <= cx + radius + 1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        // Opacity falls linearly from 1 to 0 over the disc's last pixel. With radius 1.3, a pixel
        // centre at distance 1.3 gets 0.5.
        canvas_.Blend(x, y, colour, std::clamp(radius + 0.5 - d, 0.0, 1.0));
      }
    }
  }

  void Via(int col, int row) {
    // +3 is half of the 6-pixel cell, which puts the via at the cell centre.
    const double x = col * kGrid + 3, y = row * kGrid + 3;
    Dot(x, y, 2.6, kTrack);
    Dot(x, y, 1.0, Hex(0x0A2010));
  }

  void Box(int x0, int y0, int x1, int y1, Rgb colour) {
    // The box is half-open: it covers x0 to x1 - 1 and y0 to y1 - 1.
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) canvas_.Blend(x, y, colour, 1.0);
    }
  }

  void Text(const std::string& text, int left, int top, Rgb colour) {
    ForEachInkPixel(text, left, top, [&](int x, int y) { canvas_.Blend(x, y, colour, 1.0); });
  }

 private:
  static std::size_t Index(int col, int row) { return static_cast<std::size_t>(row * kCols + col); }

  Canvas canvas_;
  std::vector<bool> used_;
};

void DrawChip(Board& board, const Chip& chip) {
  const int x0 = chip.col * kGrid, y0 = chip.row * kGrid;
  const int x1 = (chip.col + chip.cols) * kGrid, y1 = (chip.row + chip.rows) * kGrid;
  // Claims the chip's cells plus a one-cell ring around it. Tracks then start on that ring and can
  // only wander outwards.
  for (int c = chip.col - 1; c <= chip.col + chip.cols; ++c) {
    for (int r = chip.row - 1; r <= chip.row + chip.rows; ++r) board.Take(c, r);
  }
  // Legs along the long sides, one per grid step.
  for (int c = chip.col; c < chip.col + chip.cols; ++c) {
    // The legs are 3 pixels wide and 4 long, at offsets 2 to 4 inside each cell, above the top
    // edge and below the bottom edge.
    board.Box(c * kGrid + 2, y0 - 4, c * kGrid + 5, y0, kPin);
    board.Box(c * kGrid + 2, y1, c * kGrid + 5, y1 + 4, kPin);
  }
  board.Box(x0, y0, x1, y1, kChip);
  board.Box(x0, y0, x1, y0 + 1, Hex(0x505058));
  board.Dot(x0 + 5, y0 + 5, 1.6, Hex(0x404048));  // pin-one mark
  // Centres the label horizontally on the chip body.
  const int textLeft = (x0 + x1 - PlainTextWidth(chip.label)) / 2;
  board.Text(chip.label, textLeft, (y0 + y1) / 2 - 9, Hex(0xB0B0B8));
}

// A track wandering from a chip leg in steps of one grid cell, turning now
// and then by 45 degrees, ending in a via.
void DrawTrack(Board& board, Prng& random, int col, int row, int direction) {
  // The directions run clockwise from right, with y growing downwards: 0 is right, 2 is down, 4 is
  // left and 6 is up.
  static constexpr std::array<std::array<int, 2>, 8> kSteps = {
      {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
  const int length = 6 + random.Below(40);
  std::vector<std::array<int, 2>> path{{col, row}};
  for (int i = 0; i < length; ++i) {
    // From the third step on, a track turns with a chance of one in six. Adding 1 or 7 modulo 8
    // turns it 45 degrees one way or the other.
    if (i > 1 && random.Below(6) == 0) direction = (direction + (random.Below(2) ? 1 : 7)) % 8;
    const auto [dx, dy] = kSteps[static_cast<std::size_t>(direction)];
    const int nc = col + dx, nr = row + dy;
    // The track ends at the first occupied or edge cell. The cells it already took stay taken even
    // if it turns out too short to draw.
    if (!board.Free(nc, nr)) break;
    col = nc;
    row = nr;
    board.Take(col, row);
    path.push_back({col, row});
  }
  // A path of fewer than three points, that is under two steps, is not drawn.
  if (path.size() < 3) return;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const double ax = path[i - 1][0] * kGrid + 3, ay = path[i - 1][1] * kGrid + 3;
    const double bx = path[i][0] * kGrid + 3, by = path[i][1] * kGrid + 3;
    // Each step is drawn as 13 overlapping dots along the line between cell centres.
    for (int s = 0; s <= 12; ++s) {
      const double t = s / 12.0;
      board.Dot(ax + (bx - ax) * t, ay + (by - ay) * t, 1.3, kTrack);
    }
  }
  for (std::size_t i = 1; i < path.size(); ++i) {
    // A light pixel just above each cell centre gives the track a shine.
    board.canvas().Blend(path[i][0] * kGrid + 3, path[i][1] * kGrid + 2, Hex(0xF8E090), 0.6);
  }
  board.Via(path.back()[0], path.back()[1]);
}

}  // namespace

IndexedImage MakeCircuitPicture() {
  Board board;
  // The fixed seed makes the same board on every run.
  Prng random(1002);
  const std::vector<Chip> chips = {
      {6, 6, 14, 6, "DZ-1998"},  {32, 22, 10, 5, "SH-3"}, {56, 5, 12, 6, "Z-ZEZE"},
      {80, 24, 14, 7, "MIPS4K"}, {12, 27, 8, 5, "8K"},    {92, 6, 8, 5, "RAM"},
      {46, 31, 8, 4, "DSP"},
  };
  for (const Chip& chip : chips) DrawChip(board, chip);
  // Tracks from the chip legs, up from the top row and down from the bottom.
  for (const Chip& chip : chips) {
    for (int c = chip.col; c < chip.col + chip.cols; ++c) {
      // Each leg column gets a track with a chance of two in three upwards from the ring row
      // above, and separately two in three downwards from below.
      if (random.Below(3) != 0) DrawTrack(board, random, c, chip.row - 1, 6);
      if (random.Below(3) != 0) DrawTrack(board, random, c, chip.row + chip.rows, 2);
    }
  }
  // Resistors and capacitors with their silkscreen names in the free spaces.
  for (int i = 0; i < 400; ++i) {
    // Columns and rows are drawn from 1 up to kCols - 8 and kRows - 8, so the 6 x 7 cell block
    // stays on the grid.
    const int col = 1 + random.Below(kCols - 8), row = 1 + random.Below(kRows - 8);
    bool free = true;
    // A part needs a block of 6 x 7 free cells, 36 x 42 pixels. If any cell is taken, this try is
    // skipped.
    for (int c = col; c < col + 6 && free; ++c) {
      for (int r = row; r < row + 7 && free; ++r) free = board.Free(c, r);
    }
    if (!free) continue;
    for (int c = col; c < col + 6; ++c) {
      for (int r = row; r < row + 7; ++r) board.Take(c, r);
    }
    const int x = col * kGrid, y = row * kGrid;
    const bool resistor = random.Below(2) == 0;
    const std::string name = (resistor ? "R" : "C") + std::to_string(1 + random.Below(60));
    // Two silkscreen lines frame the part, with copper pads at both ends of the body.
    board.Box(x + 2, y + 2, x + 34, y + 3, kSilk);
    board.Box(x + 2, y + 21, x + 34, y + 22, kSilk);
    board.Box(x + 4, y + 6, x + 9, y + 18, kTrack);
    board.Box(x + 27, y + 6, x + 32, y + 18, kTrack);
    board.Box(x + 10, y + 8, x + 26, y + 16, resistor ? Hex(0x303030) : Hex(0xC89060));
    // Only resistors get a red stripe.
    if (resistor) board.Box(x + 12, y + 8, x + 14, y + 16, Hex(0xE04020));
    // The name is placed under the lower silkscreen line, inside the claimed block.
    board.Text(name, x + 2, y + 22, kSilk);
  }
  // Mounting holes in the corners.
  for (auto [x, y] : {std::array<int, 2>{10, 10}, {629, 10}, {10, 229}, {629, 229}}) {
    board.Dot(x, y, 6.5, kTrackDark);
    board.Dot(x, y, 4.0, Hex(0x081008));
  }
  // The board is quantized with a colour count of 36 and 0.5 as the last argument.
  return QuantizeToColourCount(board.canvas(), 36, 0.5);
}

}  // namespace art
