// Runs under a display (the build registers it through xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/options.h"
#include "host/run.h"
#include "png_reader.h"
#include "test_program.h"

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
  host::RunHooks hooks{[](platform::Device& device) { test::ProgramLog().device = &device; }};

  int code = host::RunEmulator(options, &test::TestProgramMain, err, hooks);

  EXPECT_EQ(code, test::kTestProgramExitCode) << err.str();
  EXPECT_EQ(test::ProgramLog().keysDown, std::vector<int>{32});
  EXPECT_TRUE(test::ReadPng((dir / "shot.png").string()).rgb == test::ProgramLog().secondPicture);
}

}  // namespace
