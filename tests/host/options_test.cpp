/*
 * Checks ParseCommandLine, which turns the argument list into an action (run, help, version or
 * refuse) with either filled-in options or a one-line error. Further tests cover the help text,
 * the mapping of output file names to formats and trace forms, the conversion of seconds to
 * milliseconds, and the choice of default storage folder. An option takes its value as the next
 * argument or after an equals sign. Some options are refused when given twice, while screenshots
 * add up.
 */
#include "host/command_line/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using host::Action;
using host::ParseCommandLine;

TEST(Options, DefaultsWithoutArguments) {
  auto parsed = ParseCommandLine({});
  ASSERT_EQ(parsed.action, Action::Run);
  const host::Options& o = parsed.options;
  EXPECT_EQ(o.host, host::HostKind::Window);
  // Left unset here; the clock is chosen later from the host kind.
  EXPECT_FALSE(o.virtualTime.has_value());
  EXPECT_EQ(o.depth, 8);
  EXPECT_EQ(o.videoMemory, host::VideoMemory::Auto);
  EXPECT_TRUE(o.sound);
  EXPECT_FALSE(o.stopMs.has_value());
  EXPECT_FALSE(o.failAlloc.has_value());
}

TEST(Options, VideoMirrorWithItsMemory) {
  // A mirror needs video memory. The refused cases below turn away a mirror alone, and mirrors at
  // 0x08180004 or 0x08181000 beside memory at 0x08180000.
  const auto parsed =
      ParseCommandLine({"--video-memory", "0x08180000", "--video-mirror", "0x08130000"});
  ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
  EXPECT_EQ(parsed.options.videoMirror, 0x08130000u);
}

TEST(Options, TheCpuRunsAtTheHandheldsClockUnlessTold) {
  EXPECT_EQ(ParseCommandLine({}).options.cpuMhz, platform::kHandheld.cpuMhz);
  // The word "max" is stored as 0. A literal 0 is refused, so 0 can come only from this word.
  EXPECT_EQ(ParseCommandLine({"--cpu-mhz", "max"}).options.cpuMhz, 0u);
}

TEST(Options, HeadlessAndTheClockAsTold) {
  const host::Options headless = ParseCommandLine({"--headless"}).options;
  EXPECT_EQ(headless.host, host::HostKind::Headless);
  // Headless alone leaves the clock unset; only --real-time or --virtual-time sets it.
  EXPECT_FALSE(headless.virtualTime.has_value());
  EXPECT_EQ(ParseCommandLine({"--headless", "--real-time"}).options.virtualTime, false);
  EXPECT_EQ(ParseCommandLine({"--virtual-time"}).options.virtualTime, true);
}

TEST(Options, EveryValueReachesItsField) {
  // Both the "--name value" and the "--name=value" forms appear.
  auto parsed = ParseCommandLine({"--headless",
                                  "--seconds",
                                  "12.5",
                                  "--seed=42",
                                  "--depth",
                                  "4",
                                  "--video-memory",
                                  "0x0A1F0000",
                                  "--no-sound",
                                  "--scale",
                                  "3",
                                  "--fullscreen",
                                  "--storage",
                                  "/tmp/hh",
                                  "--screenshot",
                                  "a.png@1",
                                  "--screenshot=b@c.png@2.25",
                                  "--record",
                                  "out.GIF",
                                  "--input",
                                  "keys.txt",
                                  "--fail-alloc",
                                  "7",
                                  "--trace",
                                  "t.jsonl",
                                  "--cpu-mhz",
                                  "75"});
  ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
  const host::Options& o = parsed.options;
  EXPECT_EQ(o.host, host::HostKind::Headless);
  // The 12.5 seconds become 12500 ms.
  EXPECT_EQ(o.stopMs, 12500u);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.cpuMhz, 75u);
  EXPECT_EQ(o.depth, 4);
  EXPECT_EQ(o.videoMemory, host::VideoMemory::Address);
  EXPECT_EQ(o.videoAddress, 0x0A1F0000u);
  EXPECT_FALSE(o.sound);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.storage, "/tmp/hh");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].path, "a.png");
  EXPECT_EQ(o.screenshots[0].deviceMs, 1000u);
  EXPECT_EQ(o.screenshots[1].path, "b@c.png");
  EXPECT_EQ(o.screenshots[1].deviceMs, 2250u);
  // The name is kept exactly as given; only the format lookup ignores case.
  EXPECT_EQ(o.record, "out.GIF");
  EXPECT_EQ(o.inputScript, "keys.txt");
  EXPECT_EQ(o.failAlloc, 7u);
  EXPECT_EQ(o.trace, "t.jsonl");
}

TEST(Options, RecordingKindFollowsTheExtension) {
  struct Case {
    const char* file;
    host::RecordKind kind;
  };
  // The extension decides the kind, in any case and after a directory.
  for (auto [file, kind] : std::vector<Case>{{"a.mp4", host::RecordKind::Video},
                                             {"a.webm", host::RecordKind::Video},
                                             {"a.gif", host::RecordKind::Gif},
                                             {"A.GIF", host::RecordKind::Gif},
                                             {"dir/a.wav", host::RecordKind::Wav}}) {
    const std::string record = ParseCommandLine({"--record", file}).options.record;
    ASSERT_NE(host::OutputFormatOf(record), nullptr) << file;
    EXPECT_EQ(host::OutputFormatOf(record)->kind, kind) << file;
  }
}

TEST(Options, TraceFormFollowsTheEnding) {
  struct Case {
    const char* file;
    platform::TraceForm form;
  };
  // Only a name ending in .json, in any case, gives the timeline form. Anything else gives lines,
  // including a device path or .json followed by more.
  for (auto [file, form] : std::vector<Case>{{"run.json", platform::TraceForm::Timeline},
                                             {"dir/RUN.JSON", platform::TraceForm::Timeline},
                                             {"run.jsonl", platform::TraceForm::Lines},
                                             {"/dev/stdout", platform::TraceForm::Lines},
                                             {"run.json.txt", platform::TraceForm::Lines}}) {
    EXPECT_EQ(ParseCommandLine({"--trace", file}).options.traceForm, form) << file;
  }
}

TEST(Options, VideoMemoryWords) {
  EXPECT_EQ(ParseCommandLine({"--video-memory", "none"}).options.videoMemory,
            host::VideoMemory::None);
  EXPECT_EQ(ParseCommandLine({"--video-memory", "auto"}).options.videoMemory,
            host::VideoMemory::Auto);
  // A plain decimal number is an address too, kept as 4096.
  auto decimal = ParseCommandLine({"--video-memory", "4096"}).options;
  EXPECT_EQ(decimal.videoMemory, host::VideoMemory::Address);
  EXPECT_EQ(decimal.videoAddress, 4096u);
}

TEST(Options, HelpAndVersionWinOverTheRest) {
  // Help is chosen whatever comes before it, and --version wins even over an unknown option after
  // it.
  EXPECT_EQ(ParseCommandLine({"--depth", "8", "--help"}).action, Action::Help);
  EXPECT_EQ(ParseCommandLine({"--version", "--bogus"}).action, Action::Version);
  EXPECT_NE(host::VersionText().find("1.3"), std::string::npos);
}

// Columns a line takes on a terminal: one for each character of UTF-8.
std::size_t Columns(const std::string& line) {
  // Counts every byte that is not a UTF-8 continuation byte (top bits 10), so "×", two bytes,
  // counts as one column.
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

TEST(Options, HelpShowsEveryOptionWithAnExample) {
  std::vector<std::string> examples;
  std::istringstream help(host::HelpText());
  for (std::string line; std::getline(help, line);) {
    // A terminal of 80 columns shows every line whole.
    EXPECT_LE(Columns(line), 80u) << line;
    // Example lines are the indented ones that begin "dozeze ". A space is added so that an option
    // at the end of its line still matches.
    auto start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, 7, "dozeze ") == 0) {
      examples.push_back(line + " ");
    }
  }
  for (const char* option :
       {"--headless", "--virtual-time", "--real-time",    "--seconds", "--seed",
        "--depth",    "--video-memory", "--no-sound",     "--scale",   "--fullscreen",
        "--storage",  "--screenshot",   "--record",       "--input",   "--fail-alloc",
        "--trace",    "--cpu-mhz",      "--video-mirror", "--help",    "--version"}) {
    bool shown = false;
    for (const auto& example : examples) {
      // Each option must appear, followed by a space, in at least one example line.
      shown = shown || example.find(std::string(option) + " ") != std::string::npos;
    }
    EXPECT_TRUE(shown) << option;
  }
}

TEST(Options, BadCommandLinesAreRefusedWithOneLine) {
  // Refusals here include a missing value, an unknown option or a stray word, malformed values and
  // values out of range, a flag given a value, an empty storage path, and a video mirror without
  // suitable memory. Zero seconds is refused here even though ParseSeconds accepts "0". 4294967296
  // is one more than a 32-bit seed holds.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"extra"},
      {"--seconds"},
      {"--seconds", "0"},
      {"--seconds", "-1"},
      {"--seconds", "1e3"},
      {"--seconds", "2."},
      {"--seed", "x"},
      {"--seed", "4294967296"},
      {"--depth", "1"},
      {"--depth", "24"},
      {"--video-memory", "somewhere"},
      {"--video-memory", "0xZZ"},
      {"--video-memory", "0x0A1F0004"},
      {"--video-memory", "0"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--screenshot", "a.png"},
      {"--screenshot", "@1"},
      {"--screenshot", "a.png@soon"},
      {"--record", "out.avi"},
      {"--record", "mp4"},
      {"--fail-alloc", "0"},
      {"--video-mirror", "0x08130000"},
      {"--video-memory", "0x08180000", "--video-mirror", "0x08180004"},
      {"--video-memory", "0x08180000", "--video-mirror", "0x08181000"},
      {"--cpu-mhz", "0"},
      {"--cpu-mhz", "fast"},
      {"--cpu-mhz", "100001"},
      {"--headless=yes"},
      {"--storage", ""},
  };
  for (const auto& args : bad) {
    auto parsed = ParseCommandLine(args);
    // Only the first two arguments name the case in a failure message.
    std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(parsed.action, Action::Refuse) << shown;
    EXPECT_FALSE(parsed.error.empty()) << shown;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << shown;
  }
}

// A second value would silently replace the first: refused, naming the
// option. Screenshots add up instead.
TEST(Options, AnOptionWithOneValueIsGivenOnce) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  for (const auto& [args, named] : std::vector<Case>{
           {{"--record", "a.wav", "--record", "b.wav"}, "--record"},
           {{"--trace", "a.jsonl", "--headless", "--trace=b.jsonl"}, "--trace"},
           {{"--seconds", "1", "--seconds", "1"}, "--seconds"},
           {{"--seed=1", "--seed=2"}, "--seed"},
           {{"--storage", "a", "--storage", "b"}, "--storage"},
       }) {
    auto parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.action, Action::Refuse) << named;
    EXPECT_NE(parsed.error.find(std::string(named) + " is given more than once"), std::string::npos)
        << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
  // Screenshots keep the order given, so the second one stays second.
  auto shots = ParseCommandLine({"--screenshot", "a.png@1", "--screenshot", "b.png@2"});
  ASSERT_EQ(shots.action, Action::Run) << shots.error;
  ASSERT_EQ(shots.options.screenshots.size(), 2u);
  EXPECT_EQ(shots.options.screenshots[1].path, "b.png");
}

TEST(Options, SecondsToMilliseconds) {
  struct Case {
    const char* text;
    bool good;
    std::uint32_t ms;
  };
  // Digits past the third decimal are dropped, not rounded: 1.2345 gives 1234 and 0.0001 gives 0.
  // 99999999 seconds is 99999999000 ms, beyond a 32-bit count, and is refused. Signs, exponents,
  // hex and leading spaces are refused too.
  for (auto [text, good, ms] : std::vector<Case>{{"0", true, 0},
                                                 {"3", true, 3000},
                                                 {".5", true, 500},
                                                 {"1.2345", true, 1234},
                                                 {"0.017", true, 17},
                                                 {"", false, 0},
                                                 {".", false, 0},
                                                 {"1.2.3", false, 0},
                                                 {" 1", false, 0},
                                                 {"0x10", false, 0},
                                                 {"1e3", false, 0},
                                                 {"+1", false, 0},
                                                 {"0.0001", true, 0},
                                                 {"99999999", false, 0}}) {
    std::uint32_t parsed = 0;
    EXPECT_EQ(files::ParseSeconds(text, &parsed), good) << text;
    if (good) {
      EXPECT_EQ(parsed, ms) << text;
    }
  }
}

TEST(Options, DefaultStorageFollowsTheDataDirectory) {
  // The first argument is the data directory and the second the home folder. A usable data
  // directory gives it plus "dozeze"; otherwise the folder is .local/share/dozeze under home.
  EXPECT_EQ(host::DefaultStorage("/data", "/home/u"), "/data/dozeze");
  EXPECT_EQ(host::DefaultStorage(nullptr, "/home/u"), "/home/u/.local/share/dozeze");
  // A relative XDG_DATA_HOME is invalid and ignored.
  EXPECT_EQ(host::DefaultStorage("rel", "/home/u"), "/home/u/.local/share/dozeze");
  // Neither known: no folder, and the run asks for --storage.
  EXPECT_EQ(host::DefaultStorage("", ""), "");
}

}  // namespace
