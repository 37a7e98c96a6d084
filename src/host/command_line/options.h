// The emulator's command line: what to build the device with and what to do
// with what it shows and plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/device_seconds.h"
#include "host/command_line/host_kind.h"
#include "host/outputs/output_formats.h"
#include "platform/device.h"

namespace host {

enum class VideoMemory { None, Auto, Address };

struct Options {
  HostKind host = HostKind::Window;  // --headless: none
  std::optional<bool> virtualTime;   // unset: virtual when headless, real in a window
  std::optional<std::uint32_t> stopMs;
  std::optional<std::uint32_t> seed;
  int depth = platform::kHandheld.depth;
  // The device CPU's clock, which sets what the program's own work costs in
  // device time; 0 ("max"): that work is free.
  std::uint32_t cpuMhz = platform::kHandheld.cpuMhz;
  VideoMemory videoMemory = VideoMemory::Auto;
  std::uint32_t videoAddress = 0;
  std::uint32_t videoMirror = 0;  // 0: video memory answers at one address
  bool sound = true;
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  std::string storage;  // empty: DefaultStorage()
  std::vector<Screenshot> screenshots;
  std::string record;  // its ending names its format (OutputFormatOf)
  std::string inputScript;
  std::optional<std::uint32_t> failAlloc;
  std::string trace;
  platform::TraceForm traceForm = platform::TraceForm::Lines;  // by the trace's ending
};

enum class Action { Run, Help, Version, Refuse };

struct ParsedCommandLine {
  Action action = Action::Run;
  Options options;
  std::string error;  // one line, set when action is Refuse
};

}  // namespace host
