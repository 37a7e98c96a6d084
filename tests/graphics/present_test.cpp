/*
 * Runs Present and PresentTwo against a 640 by 240 back buffer and video memory that starts filled
 * with a marker byte. The tests check which pixels are written after clipping, that nothing is
 * written while AppActive is 0, and how PresentTwo turns its two rectangles into blitter calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "direct_output_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"

namespace {

// Any byte that differs from this value afterwards counts as written, which is why the back buffer
// is filled with a different value.
constexpr std::uint8_t Unwritten = 0xEE;

// Columns x0..x1-1 of rows y0..y1-1 written, everything else untouched.
void ExpectWritten(PlainVideoMemory& video, int x0, int x1, int y0, int y1) {
  // Every pixel is checked, so a write outside the clipped area fails just as a missing one inside
  // does.
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      const std::uint8_t byte = video.Memory()[static_cast<std::size_t>(y) * 640 + x];
      ASSERT_EQ(byte != Unwritten, inside) << x << "," << y;
    }
  }
}

struct PresentCase {
  int x, y, width, height;
  int x0, x1, y0, y1;
};

TEST(DirectPresent, ClipsToTheScreen) {
  // -10 with width 20 keeps columns 0 to 9, and 235 with height 99 keeps rows 235 to 239. A zero
  // width, or a rectangle wholly off screen, writes nothing.
  const PresentCase cases[] = {
      {-10, 0, 20, 5, 0, 10, 0, 5},     {640, 0, 10, 10, 0, 0, 0, 0},
      {630, 0, 20, 1, 630, 640, 0, 1},  {0, -3, 2, 4, 0, 2, 0, 1},
      {0, 240, 5, 5, 0, 0, 0, 0},       {0, 235, 1, 99, 0, 1, 235, 240},
      {-5, 0, 5, 5, 0, 0, 0, 0},        {10, 10, 0, 5, 0, 0, 0, 0},
      {0, 0, 640, 240, 0, 640, 0, 240}, {-100, -100, 2000, 2000, 0, 640, 0, 240},
  };
  for (const PresentCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.width << "," << c.height);
    PlainBackBuffer back(640, 240, 0x01);
    PlainVideoMemory video(8, Unwritten);
    Present(nullptr, c.x, c.y, c.width, c.height);
    ExpectWritten(video, c.x0, c.x1, c.y0, c.y1);
  }
}

TEST(DirectPresent, InactiveApplicationWritesNothing) {
  PlainBackBuffer back(640, 240, 0x01);
  PlainVideoMemory video(8, Unwritten);
  AppActive = 0;
  Present(nullptr, 0, 0, 640, 240);
  ExpectWritten(video, 0, 0, 0, 0);
  AppActive = 1;
  Present(nullptr, 0, 0, 640, 240);
  ExpectWritten(video, 0, 640, 0, 240);
}

// Records the rectangles Present hands to the blitter.
struct Call {
  int x, y, width, height;
  bool operator==(const Call&) const = default;
};
std::vector<Call> Calls;
// Replaces the screen blitter. It expects to copy from the back buffer at the same coordinates it
// writes to, so only the destination rectangle is recorded.
void RecordingBlitter(int x, int y, int width, int height, const Surface* source, int sx, int sy) {
  EXPECT_EQ(source, Graphics.backBuffer);
  EXPECT_EQ(sx, x);
  EXPECT_EQ(sy, y);
  Calls.push_back({x, y, width, height});
}

TEST(PresentTwo, PresentsOverlappingRectanglesAsOne) {
  struct Case {
    int x1, y1, x2, y2, width, height;
    std::vector<Call> expected;
  };
  // Overlapping rectangles come back as their bounding box: 50,60 and 40,50 at 30 by 40 span x 40
  // to 80 and y 50 to 100. Rectangles that only touch stay two calls.
  const Case cases[] = {
      {10, 20, 10, 20, 30, 40, {{10, 20, 30, 40}}},                        // same
      {10, 20, 40, 20, 30, 40, {{10, 20, 30, 40}, {40, 20, 30, 40}}},      // touching
      {10, 20, 11, 20, 30, 40, {{10, 20, 31, 40}}},                        // one column on
      {50, 60, 40, 50, 30, 40, {{40, 50, 40, 50}}},                        // up and left
      {10, 20, 10, 60, 30, 40, {{10, 20, 30, 40}, {10, 60, 30, 40}}},      // touching below
      {10, 20, 200, 100, 30, 40, {{10, 20, 30, 40}, {200, 100, 30, 40}}},  // apart
  };
  for (const Case& c : cases) {
    PlainBackBuffer back(640, 240);
    PlainVideoMemory video(8, Unwritten);
    Graphics.screen.blitter = RecordingBlitter;
    Calls.clear();
    PresentTwo(nullptr, c.x1, c.y1, c.x2, c.y2, c.width, c.height);
    EXPECT_EQ(Calls, c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

}  // namespace
