// A small program for the handheld that the host tests boot in place of
// the demo: it opens a window, draws one picture, then another half a second
// later, and ends through WM_DESTROY when its window is closed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device.h"

namespace test {

inline constexpr int kTestProgramExitCode = 7;

struct TestProgramLog {
  platform::Device* device = nullptr;        // set before the program starts
  std::vector<std::uint32_t> firstPicture;   // the screen just before the second
  std::vector<std::uint32_t> secondPicture;  // the screen when the program ended
  std::vector<int> keysDown;
  std::vector<std::pair<int, int>> taps;
  std::vector<int> activations;  // WM_ACTIVATE's wParam, in order
};

// The log of the current run; the test clears it before each run.
TestProgramLog& ProgramLog();

int TestProgramMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

}  // namespace test
