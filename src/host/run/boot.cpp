/*
 * Turns the command line's options into the device's configuration and boots the device under a
 * host. Boot records the host in the configuration and hands the host one closure. The host runs
 * that closure wherever it runs the device's life; the closure calls Live, which makes the device,
 * calls the made hook, runs the entry point, calls the ending hook and fills the result. Any
 * exception in that life becomes a one-line failure and exit code 1.
 */
#include "host/run/boot.h"

#include <exception>
#include <utility>

namespace host {
namespace {

std::uintptr_t VideoAddressFor(const Options& options) {
  switch (options.videoMemory) {
    case VideoMemory::None:
      return platform::kVideoHidden;
    case VideoMemory::Auto:
      return platform::kVideoAtCandidate;
    case VideoMemory::Address:
      return options.videoAddress;
  }
  // Reached only for a value outside the enum's three cases, which gets hidden video memory.
  return platform::kVideoHidden;
}

// The device's whole life; an exception from the device (video memory that
// cannot be mapped, ...) becomes one line and exit status 1.
void Live(const platform::DeviceConfig& config, platform::EntryPoint entry,
          const DeviceHooks& hooks, BootResult* result) {
  try {
    platform::Device device(config);
    // The hook runs after the device is made but before Run, so it can set the device up for the
    // entry point.
    if (hooks.made) hooks.made(device);
    result->exitCode = device.Run(entry);
    result->raisedElsewhere = device.RaisedElsewhere();
    if (hooks.ending) hooks.ending(device);
    // Skips the failure path, so a normal end keeps the program's own exit code.
    return;
  } catch (const std::exception& e) {
    result->failure = e.what();
  } catch (...) {
    result->failure = "the device failed";
  }
  // Reached only after a catch, so an exception from the ending hook also turns an exit code
  // already set by Run into 1.
  result->exitCode = 1;
}

}  // namespace

platform::Clock ClockFor(const Options& options, HostKind kind) {
  if (kind == HostKind::Page) return platform::Clock::Virtual;
  // An explicit --real-time or --virtual-time wins; without one, headless runs on virtual time and
  // a window runs on real time.
  return options.virtualTime.value_or(kind == HostKind::Headless) ? platform::Clock::Virtual
                                                                  : platform::Clock::Real;
}

platform::DeviceConfig DeviceConfigFor(const Options& options, HostKind kind,
                                       const DeviceSurroundings& around) {
  platform::DeviceConfig config;
  config.depth = options.depth;
  config.videoAddress = VideoAddressFor(options);
  config.videoMirrorAddress = options.videoMirror;
  config.sound = options.sound;
  config.clock = ClockFor(options, kind);
  // Without --seed, the configuration's default seed stays.
  if (options.seed) config.seed = *options.seed;
  config.cpuMhz = options.cpuMhz;
  config.storage = around.storage;
  // A page's device is alone by nature: no other process shares its files.
  config.shareStorage = kind != HostKind::Page && !around.alone;
  config.failAlloc = options.failAlloc.value_or(0);
  config.traceStream = around.trace;
  config.traceForm = options.traceForm;
  return config;
}

void Boot(platform::DeviceConfig config, BootHost& host, platform::EntryPoint entry,
          DeviceHooks hooks, BootResult* result) {
  config.host = &host;
  // config.host is set before the move, so the device made inside sees the host; result must
  // outlive the life, which on a page runs after Boot returns.
  host.RunDevice([config = std::move(config), entry, hooks = std::move(hooks), result] {
    Live(config, entry, hooks, result);
  });
}

}  // namespace host
