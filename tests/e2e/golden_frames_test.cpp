// The middle of every scene slot, headless with a fixed seed, must stay the
// frame it was when its golden hash was taken. A deliberate change to a
// scene or a picture updates the table (the failure message prints the new
// hash) and docs/screens.
//
// A golden frame is the frame of its number: the device's pace moves when a
// frame is shown, never what it shows. The run turns the pace off, so that
// each frame number falls at the time written here whatever the program's
// own work costs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png_reader.h"
#include "program_run.h"

namespace {

struct GoldenFrame {
  const char* what;
  const char* seconds;
  std::uint64_t hash;
};

// FNV-1a over the pixels as 0x00RRGGBB words, little-endian.
std::uint64_t FrameHash(const Picture& picture) {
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
      {"intro", "2", 1372764640283873061ull},     {"sprites", "12.1", 10096128903988435589ull},
      {"lens", "29.2", 6897104466899494789ull},   {"solid edges", "46.3", 8867458362069269989ull},
      {"culled", "63.5", 638032664994857317ull},  {"shaded", "80.6", 15144481397110146533ull},
      {"sphere", "97.7", 2273158583359847621ull}, {"fire", "114.8", 15880042725366983621ull},
      {"balls", "132", 10644531225456922469ull},
  };
  const std::string storage = FreshFolder("storage");
  std::vector<std::string> args = {"--seed", "1",         "--no-sound", "--seconds",
                                   "133",    "--cpu-mhz", "max"};
  for (const GoldenFrame& f : frames) {
    args.push_back("--screenshot");
    args.push_back(storage + "/../" + f.what + ".png@" + f.seconds);
  }
  ProgramRun run = RunProgram(storage, args);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const GoldenFrame& f : frames) {
    const Picture picture = ReadPng(storage + "/../" + f.what + ".png");
    ASSERT_EQ(picture.rgb.size(), 640u * 240u) << f.what;
    EXPECT_EQ(FrameHash(picture), f.hash) << f.what << " at " << f.seconds << " s";
  }
}

}  // namespace
