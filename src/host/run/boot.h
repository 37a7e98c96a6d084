// One way to boot the device, for every host: the options become the
// device's configuration in one place, and each host (window, headless,
// page) plugs in as a BootHost, which says where the device's life runs.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "host/command_line/host_kind.h"
#include "host/command_line/options.h"
#include "platform/device.h"
#include "platform/host.h"

namespace host {

// Device time: virtual on a page (paced by its animation frames) and by
// default headless, real by default in a window; --real-time and
// --virtual-time choose for the emulator's hosts.
platform::Clock ClockFor(const Options& options, HostKind kind);

// What the run found around the device before making it.
struct DeviceSurroundings {
  std::string storage;  // the host folder of the device's files
  // No other process may share those files: on a page by nature, or when
  // another emulator on the folder cannot be asked.
  bool alone = false;
  std::ostream* trace = nullptr;  // where --trace goes; null: no trace
};

// The device the options describe under a host of this kind, made once the
// host is chosen. The screen's size is the handheld's; every host takes it
// from the configuration (or from the frames it is given).
platform::DeviceConfig DeviceConfigFor(const Options& options, HostKind kind,
                                       const DeviceSurroundings& around);

// A host as the boot sees it: the device's callbacks, and the place the
// device's life (make it, run the program, end it) runs in.
class BootHost : public platform::Host {
 public:
  // Runs life where this host wants it: on this thread (headless), on a
  // thread of its own while this one shows the window, or on the page's
  // device fiber, in slices after this returns.
  virtual void RunDevice(std::function<void()> life) = 0;
};

struct DeviceHooks {
  // On the device's main thread once the device exists, before the entry
  // point runs.
  std::function<void(platform::Device&)> made;
  // Once the entry point has returned, before the device goes.
  std::function<void(platform::Device&)> ending;
};

struct BootResult {
  int exitCode = 0;
  std::string failure;  // one line when the device itself failed (exit code 1)
  // The program showed the window of a handheld running in another process.
  bool raisedElsewhere = false;
};

// Boots a device of config under host and runs entry on it; *result is
// filled when the device's life ends, which is before this returns except
// on a page. config.host is set to host.
void Boot(platform::DeviceConfig config, BootHost& host, platform::EntryPoint entry,
          DeviceHooks hooks, BootResult* result);

}  // namespace host
