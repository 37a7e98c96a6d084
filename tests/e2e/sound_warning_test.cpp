// A handheld without a sound device: the program warns once in a box during
// start-up. The box paints nothing while it is up, so the window's first
// paint still waits when it closes, and the title picture shows after it, in
// GDI and in direct output, as it does on a handheld with sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "png_reader.h"
#include "program_run.h"

namespace {

constexpr long long kPaint = 15;  // WM_PAINT
constexpr double kShotSeconds = 0.3;

struct StartUp {
  test::PngPicture screen;  // at kShotSeconds
  long long boxAt = -1;
  long long firstPaintAt = -1;
  long long introEndAt = -1;  // the render thread loads the first scene
};

StartUp Start(const std::vector<std::string>& device) {
  const std::string storage = CaseFolder("storage");
  const std::string shot = storage + "/../start.png";
  std::vector<std::string> args = {
      "--seed",    "1",   "--cpu-mhz",    "max",
      "--seconds", "0.4", "--screenshot", shot + "@" + std::to_string(kShotSeconds)};
  args.insert(args.end(), device.begin(), device.end());
  ProgramRun run = RunProgram(storage, args);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  StartUp s;
  s.screen = test::ReadPng(shot);
  for (const TraceEvent& e : run.trace) {
    const std::string call = e.Str("call");
    if (call == "MessageBoxW" && s.boxAt < 0) s.boxAt = e.Ms();
    if (call == "msg" && e.Num("msg") == kPaint && s.firstPaintAt < 0) s.firstPaintAt = e.Ms();
    if (call == "FindResourceW" && e.Str("thread") == "t1" && s.introEndAt < 0) {
      s.introEndAt = e.Ms();
    }
  }
  return s;
}

TEST(SoundWarningTest, AfterTheBoxTheWindowShowsTheTitlePicture) {
  for (const char* memory : {"none", "auto"}) {
    SCOPED_TRACE(std::string("--video-memory ") + memory);
    const StartUp withSound = Start({"--video-memory", memory});
    const StartUp silent = Start({"--video-memory", memory, "--no-sound"});
    EXPECT_LT(withSound.boxAt, 0) << "no box with a sound device";
    ASSERT_GE(silent.boxAt, 0) << "the warning box";
    EXPECT_GE(silent.firstPaintAt, silent.boxAt) << "no paint before or under the box";
    EXPECT_LE(silent.firstPaintAt, kShotSeconds * 1000);
    if (silent.introEndAt >= 0) {
      EXPECT_GT(silent.introEndAt, kShotSeconds * 1000) << "the shot falls in the intro";
    }

    ASSERT_EQ(withSound.screen.rgb.size(), 640u * 240u);
    std::vector<std::uint32_t> colours = withSound.screen.rgb;
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 40)
        << "the title picture, not the white start-up screen";
    EXPECT_TRUE(silent.screen.rgb == withSound.screen.rgb) << "the same screen as with sound";
  }
}

}  // namespace
