#include "host/outputs/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gif_reader.h"
#include "host/outputs/recorder.h"
#include "png_reader.h"

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / name).string();
}

// A screen that tells the refresh time it was shown at, in three colours
// (so a second of them fits in one GIF palette) laid out unlike any other row.
std::vector<std::uint32_t> ScreenAt(std::uint32_t ms) {
  std::vector<std::uint32_t> screen(kWidth * kHeight);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = ms << 8 | (i % 3);
  return screen;
}

// Files still beside a finished recording (its passes' own files).
int UnfinishedBeside(const std::string& target) {
  const std::filesystem::path place(target);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(place.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(place.filename().string() + ".part", 0) == 0) ++count;
  }
  return count;
}

std::uint32_t RefreshMs(int k) {
  return static_cast<std::uint32_t>(std::lround(k * 1000.0 / 60));
}

TEST(Capture, ScreenshotIsTheFirstRefreshAtOrAfterItsTime) {
  std::vector<host::Screenshot> shots = {
      {TempPath("late.png"), 20}, {TempPath("start.png"), 0}, {TempPath("never.png"), 9000}};
  host::Capture capture(shots, nullptr, nullptr, std::nullopt, false);
  for (int k = 0; k < 4; ++k) {
    auto screen = ScreenAt(RefreshMs(k));
    // As the device does it: pixels only for the refreshes asked for.
    const bool wanted = capture.WantsPixels(RefreshMs(k));
    EXPECT_EQ(wanted, k == 0 || k == 2) << "refresh " << k;
    capture.Frame(RefreshMs(k), wanted ? screen.data() : nullptr, kWidth, kHeight);
  }
  std::vector<std::string> problems;
  EXPECT_FALSE(capture.Finish(&problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("never.png"), std::string::npos);
  EXPECT_EQ(test::ReadPng(TempPath("start.png")).rgb, ScreenAt(0));
  EXPECT_EQ(test::ReadPng(TempPath("late.png")).rgb, ScreenAt(33));
}

// Records refreshes 0..moving of ScreenAt, then the last screen held still
// until refresh `until`, as a GIF at path.
bool RecordGif(const std::string& path, int moving, int until, std::ostream* progress,
               std::uint32_t stopMs) {
  std::string error;
  auto recorder = host::OpenRecorder(path, &error);
  EXPECT_TRUE(recorder) << error;
  if (!recorder) return false;
  host::Capture capture({}, std::move(recorder), progress, stopMs, false);
  for (int k = 0; k <= until; ++k) {
    auto screen = ScreenAt(RefreshMs(std::min(k, moving)));
    capture.Frame(RefreshMs(k), screen.data(), kWidth, kHeight);
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(capture.Finish(&problems)) << (problems.empty() ? "" : problems.front());
  return problems.empty();
}

TEST(Capture, GifHoldsEachSlotForItsTimeInItsColoursAndShowsProgress) {
  if (!host::ProgramOnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string moving = TempPath("run.gif"), held = TempPath("held.gif");
  std::ostringstream progress;
  ASSERT_TRUE(RecordGif(moving, 60, 60, &progress, 1000));
  ASSERT_TRUE(RecordGif(held, 60, 120, nullptr, 2000));

  test::DecodedGif gif = test::ReadGif(moving);
  ASSERT_TRUE(gif.ok);
  // A second at 25 frames a second, plus the last frame's own slot.
  ASSERT_EQ(gif.frames.size(), 26u);
  int totalCs = 0;
  for (const auto& frame : gif.frames) totalCs += frame.delayCs;
  EXPECT_EQ(totalCs, 104);
  // Every colour exactly as shown: the whole run fits one palette.
  EXPECT_EQ(gif.frames[1].canvas, ScreenAt(50));  // nearest to 40 ms, the last of slot 1
  EXPECT_EQ(gif.frames.back().canvas, ScreenAt(1000));
  EXPECT_NE(progress.str().find("[##############################] 1.0 / 1.0 s"), std::string::npos)
      << progress.str();

  // A second of a still screen is a second more of frames that say nothing
  // changed: a few bytes each.
  test::DecodedGif still = test::ReadGif(held);
  ASSERT_TRUE(still.ok);
  ASSERT_EQ(still.frames.size(), 51u);
  EXPECT_EQ(still.frames.back().canvas, ScreenAt(1000));
  EXPECT_LT(std::filesystem::file_size(held) - std::filesystem::file_size(moving), 25u * 64);
  EXPECT_EQ(UnfinishedBeside(held), 0);
}

// A refresh that comes seconds late (a host that could not keep up with
// ffmpeg) writes at most a second of the frame held before it, so that the
// input it carries is taken at once; the recording is the shorter for it.
TEST(Capture, ALateRefreshWritesAtMostASecondOfFrames) {
  if (!host::ProgramOnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string path = TempPath("late.gif");
  std::string error;
  auto recorder = host::OpenRecorder(path, &error);
  ASSERT_TRUE(recorder) << error;
  host::Capture capture({}, std::move(recorder), nullptr, std::nullopt, false);
  for (std::uint32_t ms : {0u, 10'000u}) {
    auto screen = ScreenAt(ms);
    capture.Frame(ms, screen.data(), kWidth, kHeight);
  }
  std::vector<std::string> problems;
  ASSERT_TRUE(capture.Finish(&problems)) << problems.front();
  test::DecodedGif gif = test::ReadGif(path);
  ASSERT_TRUE(gif.ok);
  ASSERT_EQ(gif.frames.size(), 26u);  // 25 of the first screen, then the late one
  EXPECT_EQ(gif.frames[24].canvas, ScreenAt(0));
  EXPECT_EQ(gif.frames.back().canvas, ScreenAt(10'000));
}

TEST(Capture, WavRecordingHoldsExactlyThePlayedSamples) {
  std::string path = TempPath("run.wav");
  std::string error;
  auto recorder = host::OpenRecorder(path, &error);
  ASSERT_TRUE(recorder) << error;
  host::Capture capture({}, std::move(recorder), nullptr, std::nullopt, false);
  std::vector<std::uint8_t> first(1024), second(1024);
  for (std::size_t i = 0; i < first.size(); ++i) {
    first[i] = static_cast<std::uint8_t>(i);
    second[i] = static_cast<std::uint8_t>(255 - i);
  }
  capture.Sound(128000, first.data(), first.size());
  capture.Sound(900000, second.data(), second.size());  // after a pause: no filling in
  std::vector<std::string> problems;
  ASSERT_TRUE(capture.Finish(&problems));
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), 44u + 2048u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin() + 44));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + 44 + 1024));
}

// A recording the device gave nothing for is a failure that names the file,
// and what was at its place before stays.
TEST(Capture, EmptyRecordingsAreFailuresAndLeaveTheOldFile) {
  struct Case {
    const char* file;
    host::RecordKind kind;
    bool frames;  // the device showed its screen (a WAV still gets no sound)
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {"silent.wav", host::RecordKind::Wav, true, "played no sound"},
           {"blank.gif", host::RecordKind::Gif, false, "showed nothing to record"},
       }) {
    SCOPED_TRACE(c.file);
    if (c.kind == host::RecordKind::Gif && !host::ProgramOnPath("ffmpeg")) continue;
    std::string path = TempPath(c.file);
    { std::ofstream(path) << "before"; }
    std::string error;
    auto recorder = host::OpenRecorder(path, &error);
    ASSERT_TRUE(recorder) << error;
    host::Capture capture({}, std::move(recorder), nullptr, std::nullopt, false);
    if (c.frames) {
      std::vector<std::uint32_t> screen = ScreenAt(0);
      capture.Frame(0, screen.data(), kWidth, kHeight);
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(capture.Finish(&problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(path), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "before");
  }
}

// ffmpeg is told the screen's size once: a recording that is given a frame
// of another size fails with a line that names both sizes, rather than
// leaving frames out, and leaves no work file and the old file in place.
TEST(Capture, RecordingFailsWhenTheScreenChangesSize) {
  if (!host::ProgramOnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  for (const char* file : {"resized.gif", "resized.mp4"}) {
    SCOPED_TRACE(file);
    std::string path = TempPath(file);
    { std::ofstream(path) << "before"; }
    std::string error;
    auto recorder = host::OpenRecorder(path, &error);
    ASSERT_TRUE(recorder) << error;
    host::Capture capture({}, std::move(recorder), nullptr, std::nullopt, false);
    std::vector<std::uint32_t> screen = ScreenAt(0);
    capture.Frame(0, screen.data(), kWidth, kHeight);
    std::vector<std::uint32_t> wider(2 * kWidth * kHeight, 0x804020);
    capture.Frame(RefreshMs(1), wider.data(), 2 * kWidth, kHeight);
    std::vector<std::string> problems;
    EXPECT_FALSE(capture.Finish(&problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "cannot write " + path + ": the screen changed from 16x8 to 32x8 pixels");
    EXPECT_EQ(UnfinishedBeside(path), 0);
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "before");
  }
}

std::string OutputOf(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(Capture, VideoThroughFfmpegHasPictureAndSound) {
  if (!host::ProgramOnPath("ffmpeg") || !host::ProgramOnPath("ffprobe")) {
    GTEST_SKIP() << "ffmpeg is not installed";
  }
  std::string path = TempPath("run.mp4");
  std::string error;
  auto recorder = host::OpenRecorder(path, &error);
  ASSERT_TRUE(recorder) << error;
  host::Capture capture({}, std::move(recorder), nullptr, std::nullopt, false);
  std::vector<std::uint8_t> tone(1024);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 8) % 2 ? 0xC0 : 0x40;
  for (int k = 0; k <= 60; ++k) {
    auto screen = ScreenAt(RefreshMs(k));
    capture.Frame(RefreshMs(k), screen.data(), kWidth, kHeight);
    if (k % 8 == 7) capture.Sound(std::uint64_t{RefreshMs(k)} * 1000, tone.data(), tone.size());
  }
  std::vector<std::string> problems;
  ASSERT_TRUE(capture.Finish(&problems)) << problems.front();

  std::string streams = OutputOf(
      "ffprobe -v error -show_entries stream=codec_type,nb_frames -of csv=p=0 '" + path + "'");
  EXPECT_NE(streams.find("video,61"), std::string::npos) << streams;
  EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
  EXPECT_FALSE(std::filesystem::exists(path + ".part.mp4"));
  EXPECT_FALSE(std::filesystem::exists(path + ".part.wav"));
}

}  // namespace
