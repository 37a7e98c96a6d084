// Runs under a display (the build registers it through xvfb-run).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "host/outputs/capture.h"
#include "host/run/input_queue.h"

#include "host/command_line/options.h"
#include "host/emulator_run.h"
#include "host/sdl/sdl_host.h"
#include "png_reader.h"
#include "test_program.h"

// SDL loads the X and desktop-session libraries at run time and unloads them
// at SDL_Quit, leaving their one-off allocations without a name to suppress;
// leaks of our own code are checked by the headless tests, not here.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

// The window's pixels straight to the X server, never through GL, even
// where the environment asks for it: under Xvfb GL is Mesa's software
// rasteriser, whose threads the sanitizers cannot see into.
const bool kNoGl = setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1) == 0;

namespace {

TEST(WindowRun, ProgramInAWindowEndsCleanlyWhenClosed) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    GTEST_SKIP() << "no display";
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto dir = std::filesystem::path(testing::TempDir()) / "window-run";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "input.txt") << "0.7 key space\n";
  host::Options options;
  options.stopMs = 1200;
  options.scale = 2;
  options.storage = (dir / "storage").string();
  options.inputScript = (dir / "input.txt").string();
  options.screenshots = {{(dir / "shot.png").string(), 900}};
  std::ostringstream err;
  test::ProgramLog() = {};
  host::DeviceHooks hooks{[](platform::Device& device) { test::ProgramLog().device = &device; }};

  int code = host::RunEmulator(options, &test::TestProgramMain, err, hooks);

  EXPECT_EQ(code, test::kTestProgramExitCode) << err.str();
  EXPECT_EQ(test::ProgramLog().keysDown, std::vector<int>{32});
  EXPECT_TRUE(test::ReadPng((dir / "shot.png").string()).rgb == test::ProgramLog().secondPicture);
}

// Without a sound card libasound has lines of its own to print; the window
// host keeps them quiet and says what happened in one line of its own.
TEST(WindowRun, MissingSoundCardIsOneLine) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    GTEST_SKIP() << "no display";
  }
  auto log = std::filesystem::path(testing::TempDir()) / "window-sound.log";
  std::fflush(stderr);
  int saved = dup(2);
  int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  {
    host::Capture capture{{}, nullptr, nullptr, std::nullopt, false};
    host::InputQueue input;
    host::WindowSettings settings;
    settings.scale = 1;
    settings.width = 640;
    settings.height = 240;
    std::string error;
    auto window = host::SdlHost::Open(settings, capture, input, &error);
    EXPECT_TRUE(window) << error;
  }
  unsetenv("SDL_AUDIODRIVER");
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);

  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("ALSA lib", 0), std::string::npos) << line;
  }
  // With a card there is nothing to say; without one, one line.
  EXPECT_LE(lines.size(), 1u);
  if (!lines.empty()) {
    EXPECT_EQ(lines[0].rfind("dozeze: no sound output: ", 0), 0u) << lines[0];
  }
}

}  // namespace

namespace {

std::vector<platform::HostEvent> Due(host::InputQueue& input) {
  std::vector<platform::HostEvent> events;
  input.TakeDue(0, events);
  return events;
}

class WindowHost : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      GTEST_SKIP() << "no display";
    }
    host::WindowSettings settings;
    settings.scale = 2;
    settings.sound = false;
    settings.width = 640;
    settings.height = 240;
    std::string error;
    window_ = host::SdlHost::Open(settings, capture_, input_, &error);
    ASSERT_TRUE(window_) << error;
  }

  host::Capture capture_{{}, nullptr, nullptr, std::nullopt, false};
  host::InputQueue input_;
  std::unique_ptr<host::SdlHost> window_;
};

TEST_F(WindowHost, TitleFromTheDeviceThreadReachesTheWindow) {
  std::thread device([this] {
    window_->SetTitle(u"Do Zeze 1.3");
    window_->Stop();
  });
  window_->Run();
  device.join();
  EXPECT_EQ(window_->WindowTitle(), "Do Zeze 1.3");
}

TEST_F(WindowHost, KeysMouseAndCloseBecomeDeviceInput) {
  using Kind = platform::HostEvent::Kind;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  key.key.repeat = 1;  // held keys do not repeat on the device
  SDL_PushEvent(&key);
  key.type = SDL_KEYUP;
  key.key.repeat = 0;
  SDL_PushEvent(&key);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = window_->WindowId();
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 201;  // window pixels at scale 2
  click.button.y = 101;
  SDL_PushEvent(&click);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window_->Stop();
  window_->Run();

  auto events = Due(input_);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::KeyDown);
  EXPECT_EQ(events[0].a, 27);
  EXPECT_EQ(events[1].kind, Kind::KeyUp);
  EXPECT_EQ(events[2].kind, Kind::Tap);
  EXPECT_EQ(events[2].a, 100);
  EXPECT_EQ(events[2].b, 50);
  EXPECT_EQ(events[3].kind, Kind::Close);
}

TEST_F(WindowHost, WindowKeysNeverReachTheHandheld) {
  auto dir = std::filesystem::path(testing::TempDir()) / "window-keys";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::vector<std::uint32_t> frame(640 * 240);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  window_->ShowFrame(0, frame.data(), 640, 240);

  auto press = [](SDL_Keycode key, SDL_Scancode code, Uint16 modifiers, Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  };
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, SDL_KEYDOWN);
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, SDL_KEYUP);  // Alt let go first
  press(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, SDL_KEYDOWN);
  press(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, SDL_KEYUP);
  press(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, SDL_KEYDOWN);
  press(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, SDL_KEYUP);
  window_->Stop();
  window_->Run();
  SDL_Window* window = SDL_GetWindowFromID(window_->WindowId());
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);  // Alt+Enter
  press(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, SDL_KEYDOWN);
  press(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, SDL_KEYUP);
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, SDL_KEYDOWN);  // the handheld's Enter
  window_->Run();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);  // F11
  std::filesystem::current_path(previous);

  auto events = Due(input_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, platform::HostEvent::Kind::KeyDown);
  EXPECT_EQ(events[0].a, 13);
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 2u);  // F12 and Ctrl+F5
  for (const auto& shot : shots) {
    EXPECT_EQ(shot.filename().string().rfind("dozeze-", 0), 0u) << shot;
    EXPECT_TRUE(test::ReadPng(shot.string()).rgb == frame) << shot;
  }
}

// The window holds the device's screen at its scale, and draws a refresh
// only where it changed: a window pixel marked after a draw stays marked
// through a refresh with the same screen and through one that changes
// another part.
TEST_F(WindowHost, ARefreshIsDrawnOnlyWhereTheScreenChanged) {
  std::vector<std::uint32_t> frame(640 * 240);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  window_->ShowFrame(0, frame.data(), 640, 240);
  window_->Stop();
  window_->Run();
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window_->WindowId()));
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  ASSERT_EQ(surface->w, 1280);  // scale 2, nothing around it
  auto pixel = [surface](int x, int y) -> std::uint32_t& {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                            y * surface->pitch)[x];
  };
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 1280; ++x) wrong += (pixel(x, y) & 0xFFFFFF) != frame[y / 2 * 640 + x / 2];
  }
  EXPECT_EQ(wrong, 0);

  constexpr std::uint32_t kMark = 0x123456;
  pixel(10, 10) = kMark;  // window pixel (10, 10) is screen pixel (5, 5)
  window_->ShowFrame(17, frame.data(), 640, 240);
  frame[100 * 640 + 300] ^= 0xFFFFFF;
  window_->ShowFrame(33, frame.data(), 640, 240);
  window_->Run();
  EXPECT_EQ(pixel(10, 10) & 0xFFFFFF, kMark);
  EXPECT_EQ(pixel(600, 200) & 0xFFFFFF, frame[100 * 640 + 300]);
  EXPECT_EQ(pixel(601, 201) & 0xFFFFFF, frame[100 * 640 + 300]);
}

// A frame of another size than the window was opened for is shown whole:
// the window places it anew, at the largest whole scale that fits, with
// black around it.
TEST_F(WindowHost, AFrameOfAnotherSizeIsPlacedAnew) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  std::vector<std::uint32_t> frame(kWidth * kHeight);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  window_->ShowFrame(0, frame.data(), kWidth, kHeight);
  window_->Stop();
  window_->Run();
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window_->WindowId()));
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  ASSERT_EQ(surface->w, 1280);  // opened for 640x240 at scale 2
  ASSERT_EQ(surface->h, 480);
  // 320x240 fits 1280x480 at scale 2, centred: 320 window pixels either side.
  constexpr int kLeft = 320;
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < 1280; ++x) {
      const bool inside = x >= kLeft && x < kLeft + 2 * kWidth;
      const std::uint32_t want = inside ? frame[y / 2 * kWidth + (x - kLeft) / 2] : 0;
      wrong += (row[x] & 0xFFFFFF) != want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
