/*
 * Checks the back buffer drawing primitives by running each on a fresh 640x240 PlainBackBuffer and
 * comparing the pixels found in the Ink colour with an expected list. Each DrawCase pairs a name,
 * a lambda that draws and the pixels that must result; Row and Column build runs of pixels. The
 * cases fix clipping to the buffer, which end of a span or line is drawn, and that only the
 * colour's low byte is written; a last test checks the bottom-up address layout.
 */
#include "graphics/draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plain_back_buffer.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

constexpr std::uint8_t Ink = 0xE3;

struct DrawCase {
  std::string name;
  std::function<void()> draw;
  Pixels expected;
};

// Both ends are included: Row(5, 0, 9) is ten pixels.
Pixels Row(int y, int from, int to) {
  Pixels p;
  for (int x = from; x <= to; ++x) p.emplace_back(x, y);
  return p;
}

Pixels Column(int x, int from, int to) {
  Pixels p;
  for (int y = from; y <= to; ++y) p.emplace_back(x, y);
  return p;
}

void PrintTo(const DrawCase& c, std::ostream* out) {
  *out << c.name;
}

class DrawPixels : public ::testing::TestWithParam<DrawCase> {};

// Each case gets its own buffer, so no pixel carries over from another case.
TEST_P(DrawPixels, ColoursExactlyTheExpectedPixels) {
  PlainBackBuffer back(640, 240);
  GetParam().draw();
  // Vector equality makes order matter: every expected list runs top row first, left to right
  // within a row.
  EXPECT_EQ(back.PixelsOf(Ink), GetParam().expected);
}

// Spans take (x0, x1, y) and columns (y0, y1, x) and leave the larger end out, so DrawSpan(10, 0,
// 5) and DrawSpan(0, 10, 5) both give x 0..9. A shallow line from (0, 0) to (10, 1) stays on row 0
// through x 5, its halfway point, and steps to row 1 at x 6; horizontal and vertical lines also
// drop their larger end, sloped lines keep both, and a single point draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Primitives, DrawPixels,
    ::testing::Values(
        DrawCase{"SpanReversed", [] { DrawSpan(10, 0, 5, Ink); }, Row(5, 0, 9)},
        DrawCase{"SpanForward", [] { DrawSpan(0, 10, 5, Ink); }, Row(5, 0, 9)},
        DrawCase{"SpanEmpty", [] { DrawSpan(4, 4, 5, Ink); }, {}},
        DrawCase{"SpanClampedBothEnds", [] { DrawSpan(-20, 700, 0, Ink); }, Row(0, 0, 639)},
        DrawCase{"SpanBelowBuffer", [] { DrawSpan(-20, 700, 240, Ink); }, {}},
        DrawCase{"SpanAboveBuffer", [] { DrawSpan(0, 10, -1, Ink); }, {}},
        DrawCase{"SpanLastRow", [] { DrawSpan(638, 645, 239, Ink); }, Row(239, 638, 639)},
        DrawCase{"SpanLowByteOfColour", [] { DrawSpan(0, 2, 1, 0x100 | Ink); }, Row(1, 0, 1)},
        DrawCase{"ColumnClamped", [] { DrawColumn(-5, 300, 7, Ink); }, Column(7, 0, 239)},
        DrawCase{"ColumnReversed", [] { DrawColumn(9, 3, 2, Ink); }, Column(2, 3, 8)},
        DrawCase{"ColumnLeftOfBuffer", [] { DrawColumn(0, 10, -1, Ink); }, {}},
        DrawCase{"ColumnRightOfBuffer", [] { DrawColumn(0, 10, 640, Ink); }, {}},
        DrawCase{"LineShallowTie",
                 [] { DrawLine(0, 0, 10, 1, Ink); },
                 {{0, 0},
                  {1, 0},
                  {2, 0},
                  {3, 0},
                  {4, 0},
                  {5, 0},
                  {6, 1},
                  {7, 1},
                  {8, 1},
                  {9, 1},
                  {10, 1}}},
        DrawCase{
            "LineDiagonal", [] { DrawLine(0, 0, 3, 3, Ink); }, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        DrawCase{"LineHorizontalLeavesLargerEnd", [] { DrawLine(0, 5, 10, 5, Ink); }, Row(5, 0, 9)},
        DrawCase{"LineVerticalLeavesLargerEnd", [] { DrawLine(4, 8, 4, 2, Ink); }, Column(4, 2, 7)},
        DrawCase{"LinePointDrawsNothing", [] { DrawLine(3, 3, 3, 3, Ink); }, {}},
        // Steep, drawn upwards and to the left: both ends included.
        DrawCase{"LineSteepBackwards",
                 [] { DrawLine(2, 4, 0, 0, Ink); },
                 {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        // Each pixel clips on its own: only those inside remain.
        DrawCase{
            "LineClippedPerPixel", [] { DrawLine(-2, 0, 2, 4, Ink); }, {{0, 2}, {1, 3}, {2, 4}}},
        DrawCase{"BoxOnePixel", [] { FillBox(0, 0, 1, 1, Ink); }, {{0, 0}}},
        DrawCase{"BoxClipped",
                 [] { FillBox(637, 238, 10, 10, Ink); },
                 {{637, 238}, {638, 238}, {639, 238}, {637, 239}, {638, 239}, {639, 239}}},
        DrawCase{"BoxNoHeight", [] { FillBox(0, 0, 5, 0, Ink); }, {}},
        DrawCase{"BoxNegativeHeight", [] { FillBox(0, 5, 5, -3, Ink); }, {}},
        DrawCase{"PixelInside", [] { PutBackPixel(639, 239, Ink); }, {{639, 239}}},
        DrawCase{"PixelOutside",
                 [] {
                   // One pixel just past each of the four edges; none may be written.
                   PutBackPixel(-1, 0, Ink);
                   PutBackPixel(640, 0, Ink);
                   PutBackPixel(0, -1, Ink);
                   PutBackPixel(0, 240, Ink);
                 },
                 {}}),
    [](const auto& info) { return info.param.name; });

TEST(DrawPixels, BackPixelAddressFollowsTheBottomUpLayout) {
  PlainBackBuffer back(13, 13);
  // Rows of 13 pixels are padded to a 16-byte stride and stored bottom-up, so row 0 starts at 12 *
  // 16 and row 12 at the start of memory.
  EXPECT_EQ(BackPixelAddress(0, 0), back.Memory().data() + 12 * 16);
  EXPECT_EQ(BackPixelAddress(5, 12), back.Memory().data() + 5);
}

}  // namespace
