// The one place a run of the emulator picks its host: the window, unless
// --headless asks for none or there is no display to open one on (then a
// run that makes files goes on headless, and says so).
#pragma once

#include <memory>
#include <ostream>

#include "host/command_line/options.h"
#include "host/outputs/capture.h"
#include "host/run/boot.h"
#include "host/run/input_queue.h"

namespace host {

struct ChosenHost {
  std::unique_ptr<BootHost> host;      // null when the run cannot start
  HostKind kind = HostKind::Headless;  // what host is: the device is made for it
  int exitCode = 0;                    // when there is none: why, the line already said
};

// Opens the host the options ask for, on the calling thread, for a screen of
// width x height; a window that cannot open for want of a display becomes
// headless when the run makes files.
ChosenHost ChooseHost(const Options& options, int width, int height, Capture& capture,
                      InputQueue& input, std::ostream& err);

}  // namespace host
