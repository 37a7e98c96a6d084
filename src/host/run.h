// Builds the device from the command line's options, boots the program on
// it under the chosen host, and leaves behind what was asked for.
#pragma once

#include <functional>
#include <ostream>

#include "host/options.h"
#include "platform/device.h"

namespace host {

struct RunHooks {
  // Called on the device's main thread once the device exists, before the
  // entry point runs.
  std::function<void(platform::Device&)> deviceMade;
};

// Returns the program's exit code; 2 when the input script or the options
// are refused before it starts, 1 when the host cannot start or a capture
// could not be written. Errors go to err, one line each.
int RunEmulator(const Options& options, platform::EntryPoint entry, std::ostream& err,
                const RunHooks& hooks = {});

// The device the options describe, without its host.
platform::DeviceConfig DeviceConfigFor(const Options& options, const std::string& storage);

}  // namespace host
