// The whole program's start and end on a handheld made in the test: the
// window it creates, and the task bar shown again after a normal exit,
// whether it was shown or hidden before the program started. Each run is a
// fresh process, as each start of the program is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/device.h"
#include "program_resources.h"

namespace {

// A space to leave the intro, then Esc to quit from the first scene; keeps
// the screens shown in between when asked to.
class KeysHost : public platform::Host {
 public:
  explicit KeysHost(bool keepFrames = false) : keepFrames_(keepFrames) {}
  void ShowFrame(std::uint32_t ms, const std::uint32_t* rgb, int width, int height) override {
    if (rgb != nullptr) frames.emplace_back(rgb, rgb + width * height);
    (void)ms;
  }
  bool WantsPixels(std::uint32_t ms) override { return keepFrames_ && ms >= 500 && ms < 1600; }
  void PlaySound(std::uint64_t, const std::uint8_t*, std::size_t, int) override {}
  void ShowMessage(const std::u16string&, const std::u16string&) override {}
  void TakeInput(std::uint32_t ms, std::vector<platform::HostEvent>& out) override {
    if (ms >= 500 && !started_) {
      started_ = true;
      out.push_back({platform::HostEvent::Kind::KeyDown, ' '});
    }
    if (ms >= 4000 && !quit_) {
      quit_ = true;
      out.push_back({platform::HostEvent::Kind::KeyDown, 27});
    }
  }

 private:
  bool keepFrames_;
  bool started_ = false;
  bool quit_ = false;

 public:
  std::vector<std::vector<std::uint32_t>> frames;
};

struct RunResult {
  int exitCode = -1;
  bool taskBarVisibleAtEnd = false;
  std::string trace;
};

// Runs WinMain in a child process; the child reports through its exit
// status: 10 + the program's exit code, plus 100 when the task bar is shown.
RunResult RunProgram(bool taskBarHiddenBefore) {
  const std::string tracePath =
      (std::filesystem::temp_directory_path() / ("dz-entry-" + std::to_string(getpid()) + ".jsonl"))
          .string();
  const pid_t child = fork();
  if (child == 0) {
    KeysHost host;
    platform::DeviceConfig config;
    config.resources = ProgramResources();
    config.clock = platform::Clock::Virtual;
    config.sound = false;
    config.host = &host;
    std::ofstream trace(tracePath);
    config.traceStream = &trace;
    int status = 1;
    {
      platform::Device device{config};
      if (taskBarHiddenBefore) ShowWindow(FindWindowW(u"HHTaskBar", nullptr), SW_HIDE);
      if (device.TaskBarVisible() == taskBarHiddenBefore) _exit(2);
      const int code = device.Run(&WinMain);
      status = 10 + code + (device.TaskBarVisible() ? 100 : 0);
    }
    _exit(status);
  }
  RunResult result;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return result;
  const int reported = WEXITSTATUS(status);
  result.taskBarVisibleAtEnd = reported >= 100;
  result.exitCode = reported % 100 - 10;
  std::ifstream in(tracePath);
  std::ostringstream text;
  text << in.rdbuf();
  result.trace = text.str();
  std::filesystem::remove(tracePath);
  return result;
}

TEST(EntryPointTest, WindowCoversTheScreenAndFourRowsMore) {
  const RunResult run = RunProgram(false);
  ASSERT_EQ(run.exitCode, 0);
  // At (0, 0), screen width by screen height + 4, WS_VISIBLE with the low
  // style bit (0x10000008).
  EXPECT_NE(run.trace.find("\"call\":\"CreateWindowExW\",\"class\":\"DoZeze\",\"style\":268435464,"
                           "\"rect\":[0,0,640,244]"),
            std::string::npos);
}

TEST(EntryPointTest, TaskBarIsShownAfterANormalExitWhateverItWasBefore) {
  for (const bool hiddenBefore : {false, true}) {
    const RunResult run = RunProgram(hiddenBefore);
    EXPECT_EQ(run.exitCode, 0) << hiddenBefore;
    EXPECT_TRUE(run.taskBarVisibleAtEnd) << "hidden before: " << hiddenBefore;
    // The program hid it while active (beside the test's own hiding), so
    // showing it again is the exit's doing.
    int hides = 0;
    std::istringstream lines(run.trace);
    for (std::string line; std::getline(lines, line);) {
      hides += line.find("\"call\":\"ShowWindow\"") != std::string::npos &&
               line.find("\"cmd\":0}") != std::string::npos;
    }
    EXPECT_GE(hides, hiddenBefore ? 2 : 1);
  }
}

// What the child checks of the first wipe, as its exit status.
enum FirstWipe {
  Seen = 0,
  NoMidWipeFrame = 1,
  StrangePixel = 2,
  OldNeverInTheBand = 3,
  NoPicture = 4
};

// The screens of a run in the middle of the first wipe: every pixel is the
// first picture's (1000, as the set-up drew it) or the incoming one's
// (1001), and inside the band the first picture shows where the mask keeps
// the old.
int CheckFirstWipe() {
  KeysHost host(true);
  platform::DeviceConfig config;
  config.resources = ProgramResources();
  config.clock = platform::Clock::Virtual;
  config.sound = false;
  config.host = &host;
  config.cpuMhz = platform::kHandheldCpuMhz;  // a wipe that takes time, and refreshes during it
  platform::Device device{config};
  if (device.Run(&WinMain) != 0) return NoPicture;
  SetupGraphics(640, 240, nullptr);
  Surface* first = LoadPicture(nullptr, 1000);
  Surface* incoming = LoadPicture(nullptr, 1001);
  if (first == nullptr || incoming == nullptr || Graphics.paletteEntries == nullptr)
    return NoPicture;
  auto rgb = [](const Surface* picture, int x, int y) {
    const PALETTEENTRY& e = Graphics.paletteEntries[GetSurfacePixel(picture, x, y)];
    return static_cast<std::uint32_t>(e.peRed << 16 | e.peGreen << 8 | e.peBlue);
  };
  for (const std::vector<std::uint32_t>& frame : host.frames) {
    int oldColumns = 0, newColumns = 0, oldInBand = 0;
    bool strange = false;
    for (int x = 0; x < 640; ++x) {
      int old = 0, now = 0, both = 0;
      for (int y = 0; y < 240; ++y) {
        const std::uint32_t p = frame[static_cast<std::size_t>(y * 640 + x)];
        const bool isOld = p == rgb(first, x, y);
        const bool isNew = p == rgb(incoming, x, y);
        strange |= !isOld && !isNew;
        old += isOld;
        now += isNew;
        both += isOld && isNew;
      }
      oldColumns += old == 240;
      newColumns += now == 240;
      if (old < 240 && now < 240) oldInBand += old - both;
    }
    if (oldColumns < 80 || newColumns < 80) continue;  // not the middle of the wipe
    if (strange) return StrangePixel;
    return oldInBand > 0 ? Seen : OldNeverInTheBand;
  }
  return NoMidWipeFrame;
}

TEST(EntryPointTest, FirstWipeStartsFromTheFirstPicture) {
  const pid_t child = fork();
  if (child == 0) _exit(CheckFirstWipe());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), Seen);
}

}  // namespace
