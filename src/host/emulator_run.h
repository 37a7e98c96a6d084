// A run of the emulator: checks what the command line names, builds the
// device from its options, boots the program on it under the chosen host,
// and leaves behind what was asked for.
#pragma once

#include <ostream>

#include "host/command_line/options.h"
#include "host/run/boot.h"
#include "platform/device.h"

namespace host {

// Returns the program's exit code; 2 when the input script or the options
// are refused before it starts, 1 when the host cannot start or a capture
// could not be written. Errors go to err, one line each.
int RunEmulator(const Options& options, platform::EntryPoint entry, std::ostream& err,
                const DeviceHooks& hooks = {});

}  // namespace host
