// The one place a run of the emulator picks its host: the window, unless
// --headless asks for none or there is no display to open one on (then a
// run that makes files goes on headless, and says so).
#pragma once

#include <memory>
#include <ostream>

#include "host/boot.h"
#include "host/capture.h"
#include "host/input_queue.h"
#include "host/options.h"
#include "platform/device.h"

namespace host {

struct ChosenHost {
  std::unique_ptr<BootHost> host;  // null when the run cannot start
  int exitCode = 0;                // then: why, the line already said
};

// The host the command line asks for, which the device's configuration is
// made for; ChooseHost may still go headless.
HostKind AskedHost(const Options& options);

// Opens the host on the calling thread. Going headless for want of a display
// makes config's device time virtual, as headless runs are.
ChosenHost ChooseHost(const Options& options, platform::DeviceConfig& config, Capture& capture,
                      InputQueue& input, std::ostream& err);

}  // namespace host
