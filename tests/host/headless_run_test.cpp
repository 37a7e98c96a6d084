/*
 * Runs the emulator end to end on the headless host against the shared test program, then checks
 * what came out: screenshot files, the events the program saw, exit codes and error text. Each
 * test resets the program's shared log through LogTheDevice before the run, because the checks
 * read that log back afterwards. Runs go through RunEmulator with parsed options, or through Boot
 * with a device configuration, host and capture built by hand. The last test checks how
 * DeviceConfigFor maps command-line options onto the device configuration.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/command_line/command_line.h"
#include "host/emulator_run.h"
#include "host/headless/headless_host.h"
#include "host/outputs/capture.h"
#include "host/run/boot.h"
#include "host/run/input_queue.h"
#include "png_reader.h"
#include "test_program.h"

namespace {

// Clears whatever an earlier run left in the folder, so old screenshots or storage cannot make a
// check pass.
std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::path(testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Empties the shared log first. The hook then stores the device pointer when the program is handed
// its device, so a null pointer after a run shows the program never started.
host::DeviceHooks LogTheDevice() {
  test::ProgramLog() = {};
  return {[](platform::Device& device) { test::ProgramLog().device = &device; }};
}

TEST(HeadlessRun, ScreenshotsAreTheDeviceScreenAndCloseEndsTheProgram) {
  auto dir = TempDir("headless-run");
  // Event times are seconds of device time: the key at 600 ms, the tap at 650 ms, focus lost at
  // 700 ms and regained at 800 ms, all before the stop at 1000 ms.
  std::ofstream(dir / "input.txt") << "0.6 key a\n0.65 tap 100 200\n0.7 focus 0\n0.8 focus 1\n";
  host::Options options;
  options.host = host::HostKind::Headless;
  options.stopMs = 1000;
  options.storage = (dir / "storage").string();
  options.inputScript = (dir / "input.txt").string();
  // One screenshot comes at 250 ms, before any scripted input, and one at 750 ms, after the key,
  // the tap and the focus loss. The pair must differ, which shows the screen changed in between.
  options.screenshots = {{(dir / "first.png").string(), 250}, {(dir / "second.png").string(), 750}};
  std::ostringstream err;

  int code = host::RunEmulator(options, &test::TestProgramMain, err, LogTheDevice());

  EXPECT_EQ(code, test::kTestProgramExitCode) << err.str();
  const test::TestProgramLog& log = test::ProgramLog();
  // 640 by 240 is the default screen size, and the picture holds one entry per pixel, 153600 in
  // all.
  ASSERT_EQ(log.firstPicture.size(), 640u * 240u);
  EXPECT_NE(log.firstPicture, log.secondPicture);
  test::PngPicture first = test::ReadPng((dir / "first.png").string());
  test::PngPicture second = test::ReadPng((dir / "second.png").string());
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 240);
  // Each PNG must match, pixel for pixel, the frame the program itself logged.
  EXPECT_TRUE(first.rgb == log.firstPicture) << "first screenshot differs from the device";
  EXPECT_TRUE(second.rgb == log.secondPicture) << "second screenshot differs from the device";
  // The script's lowercase a arrives as the key code of uppercase A.
  EXPECT_EQ(log.keysDown, std::vector<int>{'A'});
  EXPECT_EQ(log.taps, (std::vector<std::pair<int, int>>{{100, 200}}));
  // After whatever activation the window got on creation: lost, then regained.
  ASSERT_GE(log.activations.size(), 2u);
  EXPECT_EQ(std::vector<int>(log.activations.end() - 2, log.activations.end()),
            (std::vector<int>{0, 1}));
  // The run makes the storage folder itself; the test never creates it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "storage"));
}

TEST(HeadlessRun, MalformedScriptIsRefusedBeforeTheProgramStarts) {
  auto dir = TempDir("headless-bad-script");
  std::ofstream(dir / "input.txt") << "# fine\n1 key esc\n1 tap 1000 1\n";
  host::Options options;
  options.host = host::HostKind::Headless;
  options.storage = (dir / "storage").string();
  options.inputScript = (dir / "input.txt").string();
  std::ostringstream err;

  int code = host::RunEmulator(options, &test::TestProgramMain, err, LogTheDevice());

  // Exit code 2 together with a null device means the script was refused before the program was
  // booted.
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.str().find("line 3"), std::string::npos) << err.str();
  EXPECT_EQ(test::ProgramLog().device, nullptr);
}

TEST(HeadlessRun, WindowWithoutDisplaySaysSoInOneLine) {
  auto dir = TempDir("no-display");
  // With none of these set there is no display for a window. The options leave the host at its
  // default, the window.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
  host::Options options;
  options.storage = (dir / "storage").string();
  std::ostringstream err;

  int code = host::RunEmulator(options, &test::TestProgramMain, err, LogTheDevice());

  EXPECT_NE(code, 0);
  std::string text = err.str();
  EXPECT_NE(text.find("--headless"), std::string::npos) << text;
  // The first newline must be the last character, so the message is exactly one line ending in a
  // newline.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

// The host takes the screen's size from the device: a device of another
// size than the handheld's boots the same way, and its frames reach the
// screenshots at that size.
TEST(Boot, AnotherScreenSizeIsShownAtItsSize) {
  auto dir = TempDir("boot-320x240");
  host::Options options;
  options.host = host::HostKind::Headless;
  // The configuration comes from the usual options, and only its screen size is changed
  // afterwards.
  platform::DeviceConfig config = host::DeviceConfigFor(options, host::HostKind::Headless,
                                                        {.storage = (dir / "storage").string()});
  config.width = 320;
  config.height = 240;
  host::InputQueue input;
  // With no script, this close is what ends the run. The queue repeats it each second while the
  // run goes on.
  input.CloseAt(1000);
  const std::string shot = (dir / "shot.png").string();
  // One screenshot is taken at 750 ms, and the other arguments leave every other output out.
  host::Capture capture({{shot, 750}}, nullptr, nullptr, std::nullopt, false);
  std::ostringstream messages;
  host::HeadlessHost headless(capture, input, messages);
  host::BootResult result;

  host::Boot(config, headless, &test::TestProgramMain, LogTheDevice(), &result);

  EXPECT_EQ(result.exitCode, test::kTestProgramExitCode) << result.failure;
  std::vector<std::string> problems;
  // Finish must succeed before the screenshot file is read back; when it fails, the list says why.
  EXPECT_TRUE(capture.Finish(&problems)) << problems.front();
  const test::TestProgramLog& log = test::ProgramLog();
  // The logged frame has one entry per pixel of the smaller screen, 76800 in all, so the device
  // really ran at 320 by 240.
  ASSERT_EQ(log.secondPicture.size(), 320u * 240u);
  test::PngPicture picture = test::ReadPng(shot);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  EXPECT_TRUE(picture.rgb == log.secondPicture) << "the screenshot differs from the device";
}

TEST(DeviceConfigFor, OptionsReachTheDevice) {
  struct Case {
    std::vector<std::string> args;
    host::HostKind kind;
    int depth;
    std::uintptr_t videoAddress;
    bool sound;
    platform::Clock clock;
    long failAlloc;
  };
  // Each case gives a command line, the host it runs under, and the device settings expected.
  // Unless told otherwise, the headless host gets a virtual clock and the window a real one. The
  // word "none" hides video memory, and an explicit address gives the found-by-scan setting
  // instead of the default candidate.
  const std::vector<Case> cases = {
      {{"--headless"},
       host::HostKind::Headless,
       8,
       platform::kVideoAtCandidate,
       true,
       platform::Clock::Virtual,
       0},
      {{}, host::HostKind::Window, 8, platform::kVideoAtCandidate, true, platform::Clock::Real, 0},
      {{"--depth", "2", "--video-memory", "none", "--no-sound", "--fail-alloc", "3"},
       host::HostKind::Window,
       2,
       platform::kVideoHidden,
       false,
       platform::Clock::Real,
       3},
      {{"--headless", "--real-time", "--video-memory", "0x0A1F0000"},
       host::HostKind::Headless,
       8,
       platform::kVideoFoundByScan,
       true,
       platform::Clock::Real,
       0},
      // A page's device time follows its animation frames, whatever is asked.
      {{"--real-time"},
       host::HostKind::Page,
       8,
       platform::kVideoAtCandidate,
       true,
       platform::Clock::Virtual,
       0},
  };
  for (const Case& c : cases) {
    host::ParsedCommandLine parsed = host::ParseCommandLine(c.args);
    ASSERT_EQ(parsed.action, host::Action::Run) << parsed.error;
    // The storage path comes from the third argument, not from the options, and reaches the device
    // unchanged.
    platform::DeviceConfig config =
        host::DeviceConfigFor(parsed.options, c.kind, {.storage = "/tmp/s"});
    EXPECT_EQ(config.depth, c.depth);
    EXPECT_EQ(config.videoAddress, c.videoAddress);
    EXPECT_EQ(config.sound, c.sound);
    EXPECT_EQ(config.clock, c.clock);
    EXPECT_EQ(config.failAlloc, c.failAlloc);
    EXPECT_EQ(config.storage, "/tmp/s");
  }
  host::ParsedCommandLine seeded = host::ParseCommandLine({"--seed", "99", "--trace", "t.jsonl"});
  std::ostringstream trace;
  const platform::DeviceConfig seededConfig =
      host::DeviceConfigFor(seeded.options, host::HostKind::Window, {.trace = &trace});
  EXPECT_EQ(seededConfig.seed, 99u);
  EXPECT_EQ(seededConfig.traceStream, &trace);
  // The device shares its files with other emulators unless it is alone: on
  // a page, or when another one on the folder cannot be asked.
  const host::Options none;
  // Options stay at their defaults throughout, so only the host kind and the alone flag vary
  // between these three calls.
  EXPECT_TRUE(host::DeviceConfigFor(none, host::HostKind::Window, {}).shareStorage);
  EXPECT_FALSE(host::DeviceConfigFor(none, host::HostKind::Window, {.alone = true}).shareStorage);
  EXPECT_FALSE(host::DeviceConfigFor(none, host::HostKind::Page, {}).shareStorage);
}

}  // namespace
