// The handheld the program runs on, as the tests, the benchmarks and the
// pace probe need it: a device with the program's resources, the program's
// words and scene records as a fresh start leaves them, and on request the
// demo prepared as WinMain prepares it (with or without sound), or only its
// graphics, as a scene's test needs them. What it prepared it releases as
// the program's shutdown does; what a scene's set-up loaded is the scene's
// to release.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "platform/device.h"

namespace test {

struct HandheldSettings {
  int depth = 8;
  // Direct output by default, so that the screen holds what was presented.
  std::uintptr_t videoAddress = platform::kVideoAtCandidate;
  bool sound = false;  // without, the program warns once and plays nothing
  platform::Clock clock = platform::Clock::Real;
  std::ostream* trace = nullptr;
};

class ProgramHandheld {
 public:
  // The device the settings describe, with the program's resources and no
  // storage; a test may start from it and change any of it.
  static platform::DeviceConfig ConfigFor(const HandheldSettings& settings = {});

  explicit ProgramHandheld(const HandheldSettings& settings = {});
  explicit ProgramHandheld(const platform::DeviceConfig& config);
  ~ProgramHandheld();
  ProgramHandheld(const ProgramHandheld&) = delete;
  ProgramHandheld& operator=(const ProgramHandheld&) = delete;

  // What WinMain does before its window shows: the tables, PrepareDemo
  // (output, font, wipe mask and strip, the intro's picture in the back
  // buffer, sound and music, the solid's preparation) and the words it sets
  // once the demo is ready. False when a picture or the back buffer is
  // missing.
  bool PrepareDemo();

  // PrepareDemo's first step alone, for a test of one scene: the program
  // active, the output chosen and the back buffer made at the screen's size.
  // False when direct output or the back buffer is missing.
  bool SetUpGraphics();

  platform::Device& device() { return *device_; }

 private:
  std::unique_ptr<platform::Device> device_;
  bool graphics_ = false;
  bool prepared_ = false;
};

}  // namespace test
