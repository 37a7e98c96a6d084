// The middle of every scene slot, headless with a fixed seed, must stay the
// frame it was when its golden hash was taken. A deliberate change to a
// scene or a picture updates the table (the failure message prints the new
// hash) and docs/screens.
//
// A golden frame is the frame of its number: the device's pace moves when a
// frame is shown, never what it shows. The run turns the pace off, so that
// frames start two ticks apart (five in the solid's slots, which sleep 5 ms
// a frame) whatever the program's own work costs, and the refresh at each
// time written here shows the slot's frame of the number beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png_reader.h"
#include "program_run.h"

namespace {

struct GoldenFrame {
  const char* what;
  int frame;  // the slot's frame number the screenshot shows
  const char* seconds;
  std::uint64_t hash;
};

// FNV-1a over the pixels as 0x00RRGGBB words, little-endian.
std::uint64_t FrameHash(const test::PngPicture& picture) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint32_t pixel : picture.rgb) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash ^= (pixel >> shift) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  }
  return hash;
}

TEST(GoldenFramesTest, MiddleOfEverySlotIsUnchanged) {
  const GoldenFrame frames[] = {
      {"intro", 99, "0.3", 1372764640283873061ull},
      {"sprites", 499, "1.6", 15597129031034971493ull},
      {"lens", 499, "3.7", 10685006657772945669ull},
      {"solid edges", 503, "7.316", 11062113474138268389ull},
      {"culled", 502, "12.416", 14827056929346014981ull},
      {"shaded", 501, "17.516", 17580751840918810885ull},
      {"sphere", 500, "21.116", 10063651433188057957ull},
      {"fire", 500, "23.216", 87763450744399301ull},
      {"balls", 500, "25.316", 7675338021532062021ull},
  };
  const std::string storage = CaseFolder("storage");
  std::vector<std::string> args = {"--seed", "1",         "--no-sound", "--seconds",
                                   "26",     "--cpu-mhz", "max"};
  for (const GoldenFrame& f : frames) {
    args.push_back("--screenshot");
    args.push_back(storage + "/../" + f.what + ".png@" + f.seconds);
  }
  ProgramRun run = RunProgram(storage, args);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const GoldenFrame& f : frames) {
    const test::PngPicture picture = test::ReadPng(storage + "/../" + f.what + ".png");
    ASSERT_EQ(picture.rgb.size(), 640u * 240u) << f.what;
    EXPECT_EQ(FrameHash(picture), f.hash)
        << f.what << " frame " << f.frame << " at " << f.seconds << " s";
  }
}

}  // namespace
