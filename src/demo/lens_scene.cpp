#include "demo/lens_scene.h"

#include <algorithm>
#include <cmath>

#include "demo/sequencer.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/app_words.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

LensState Lens;

std::int32_t LensRim(std::int32_t size, std::int32_t depth) {
  const std::int32_t r = size / 2;
  return static_cast<std::int32_t>(std::sqrt(static_cast<double>(r * r - depth * depth)) + 0.5);
}

void FillLensTable(std::int32_t* table, std::int32_t size, std::int32_t depth) {
  const std::int32_t r = size / 2;
  const std::int32_t rim = LensRim(size, depth);
  for (std::int32_t i = -r; i < r; ++i) {
    for (std::int32_t j = -r; j < r; ++j) {
      std::int32_t entry = (i + r) * size + (j + r);
      if (j * j + i * i < rim * rim) {
        const double z = std::sqrt(static_cast<double>(r * r - j * j - i * i));
        // Kept quirk: negative offsets round toward the centre.
        // Adding a half and truncating rounds only positive offsets to the
        // nearest pixel; negative ones move toward the centre.
        const auto u = static_cast<std::int32_t>(static_cast<double>(j * depth) / z + 0.5);
        const auto v = static_cast<std::int32_t>(static_cast<double>(i * depth) / z + 0.5);
        entry = (v + r) * size + (u + r);
      }
      table[(i + r) * size + (j + r)] = entry;
    }
  }
}

void BuildLensTable(std::int32_t size, std::int32_t depth) {
  const auto bytes = static_cast<UINT>(size * size) * sizeof(std::int32_t);
  Lens.table = static_cast<std::int32_t*>(LocalAlloc(LMEM_ZEROINIT, bytes));
  Lens.tableInside = false;
  if (Lens.table == nullptr) return;
  FillLensTable(Lens.table, size, depth);
  Lens.tableInside = true;
  for (std::int32_t i = 0; i < size * size; ++i) {
    if (Lens.table[i] < 0 || Lens.table[i] >= size * size) Lens.tableInside = false;
  }
}

namespace {

// The square's columns (or rows) from `start` on a line of `length` pixels
// that lie on it: first, and one past the last.
struct SquareSpan {
  std::int32_t first, end;
};
SquareSpan SpanOn(std::int32_t start, std::int32_t length) {
  return {std::clamp(-start, 0, LensSize), std::clamp(length - start, 0, LensSize)};
}

// Copies the picture beneath the square into Lens.under, with 0 where a
// bounded read of the picture gives 0, so that the table's offsets index it
// directly and no pixel needs a bounds test or a division.
void CopyUnderSquare(const Surface* picture) {
  const SquareSpan columns = SpanOn(Lens.x, picture->width);
  const SquareSpan rows = SpanOn(Lens.y, picture->height);
  for (std::int32_t row = 0; row < LensSize; ++row) {
    std::uint8_t* to = Lens.under + row * LensSize;
    if (row < rows.first || row >= rows.end || columns.first >= columns.end) {
      std::fill_n(to, LensSize, 0);
      continue;
    }
    std::fill(to, to + columns.first, 0);
    const std::uint8_t* from = SurfacePixelAddress(picture, Lens.x + columns.first, Lens.y + row);
    std::copy(from, from + (columns.end - columns.first), to + columns.first);
    std::fill(to + columns.end, to + LensSize, 0);
  }
}

// Draws the square from Lens.under into the part of it that lies on the
// back buffer.
void DrawSquare() {
  const SquareSpan columns = SpanOn(Lens.x, Graphics.backBuffer->width);
  const SquareSpan rows = SpanOn(Lens.y, Graphics.backBuffer->height);
  if (columns.first >= columns.end) return;
  for (std::int32_t row = rows.first; row < rows.end; ++row) {
    const std::int32_t* entry = Lens.table + row * LensSize;
    std::uint8_t* to = BackPixelAddress(Lens.x + columns.first, Lens.y + row);
    for (std::int32_t column = columns.first; column < columns.end; ++column) {
      *to++ = Lens.under[entry[column]];
    }
  }
}

}  // namespace

void MoveLens() {
  const std::int32_t nx = Lens.x + Lens.dx;
  const std::int32_t ny = Lens.y + Lens.dy;
  // All four tests look at the new position; on a screen narrower than the
  // lens both horizontal ones hold and the second wins.
  if (nx < 0) Lens.dx = 5;
  if (nx + LensSize > Graphics.screen.width) Lens.dx = -5;
  if (ny < 0) Lens.dy = 2;
  if (ny + LensSize > Graphics.screen.height) Lens.dy = -2;
  // Kept quirk: the new position stands even past an edge; the turned step
  // only acts on the next frame, so the lens overshoots by one step.
  Lens.x = nx;
  Lens.y = ny;
}

void LensSetup() {
  BuildLensTable(LensSize, LensDepth);
  CountCycles(LensSetupCycles);
  Lens.x = (Graphics.screen.width - LensSize) / 2;
  Lens.y = (Graphics.screen.height - LensSize) / 2;
  Lens.dx = -5;
  Lens.dy = 2;
}

void LensDraw(HDC dc) {
  // Mended: without its table the lens is left out of the scene altogether.
  if (Lens.table == nullptr) return;
  MoveLens();
  // The picture alone is read, never the back buffer, so the square shows no
  // trace of an earlier frame.
  const Surface* picture = Sequencer.currentBackground;
  if (Lens.tableInside && picture != nullptr && !NoBackBuffer()) {
    // The same pixels as below: bounded reads of the picture, writes clipped
    // to the back buffer.
    CopyUnderSquare(picture);
    DrawSquare();
  } else if (picture != nullptr) {
    const std::int32_t* entry = Lens.table;
    for (std::int32_t row = 0; row < LensSize; ++row) {
      for (std::int32_t column = 0; column < LensSize; ++column, ++entry) {
        const int colour =
            GetSurfacePixel(picture, Lens.x + *entry % LensSize, Lens.y + *entry / LensSize);
        PutBackPixel(Lens.x + column, Lens.y + row, colour);
      }
    }
  }
  CountCycles(LensFrameCycles);
  // The strips uncovered since the last frame lay outside the rim, where the
  // screen already shows the picture, so the new square alone is presented.
  Present(dc, Lens.x, Lens.y, LensSize, LensSize);
}

void LensRelease() {
  LocalFree(Lens.table);
  Lens.table = nullptr;
}
