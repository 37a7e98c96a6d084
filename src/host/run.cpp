#include "host/run.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/capture.h"
#include "host/headless/headless_host.h"
#include "host/input_queue.h"
#include "host/input_script.h"
#include "host/recorder.h"
#ifdef DZ_HAVE_SDL
#include "host/sdl/sdl_host.h"
#endif

namespace host {
namespace {

bool LoadScript(const std::string& path, InputQueue& queue, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "dozeze: cannot read " << path << "\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<TimedEvent> events;
  std::string error;
  if (!ParseInputScript(text.str(), &events, &error)) {
    err << "dozeze: " << path << ": " << error << "\n";
    return false;
  }
  queue.Schedule(std::move(events));
  return true;
}

// Ctrl+C in a headless run closes the program's window, so that recordings
// are completed; a second one ends the process at once.
std::atomic<InputQueue*> interruptTarget{nullptr};

void OnInterrupt(int) {
  if (InputQueue* input = interruptTarget.load()) input->CloseFromSignal();
}

void CloseOnInterrupt(InputQueue* input) {
  interruptTarget = input;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::uintptr_t VideoAddressFor(const Options& options) {
  switch (options.videoMemory) {
    case VideoMemory::None:
      return platform::kVideoHidden;
    case VideoMemory::Auto:
      return platform::kVideoAtCandidate;
    case VideoMemory::Address:
      return options.videoAddress;
  }
  return platform::kVideoHidden;
}

int BootOnDevice(const platform::DeviceConfig& config, platform::EntryPoint entry,
                 const RunHooks& hooks) {
  platform::Device device(config);
  if (hooks.deviceMade) hooks.deviceMade(device);
  return device.Run(entry);
}

}  // namespace

platform::DeviceConfig DeviceConfigFor(const Options& options, const std::string& storage) {
  platform::DeviceConfig config;
  config.depth = options.depth;
  config.videoAddress = VideoAddressFor(options);
  config.sound = options.sound;
  config.clock = options.UsesVirtualTime() ? platform::Clock::Virtual : platform::Clock::Real;
  if (options.seed) config.seed = *options.seed;
  config.cpuMhz = options.cpuMhz;
  config.storage = storage;
  config.failAlloc = options.failAlloc.value_or(0);
  config.tracePath = options.trace;
  return config;
}

int RunEmulator(const Options& options, platform::EntryPoint entry, std::ostream& err,
                const RunHooks& hooks) {
  InputQueue input;
  if (!options.inputScript.empty() && !LoadScript(options.inputScript, input, err)) return 2;
  if (options.stopMs) input.CloseAt(*options.stopMs);

  std::string storage = options.storage.empty()
                            ? DefaultStorage(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                            : options.storage;
  std::error_code ec;
  std::filesystem::create_directories(storage, ec);
  if (ec) {
    err << "dozeze: cannot make the storage folder " << storage << ": " << ec.message() << "\n";
    return 1;
  }

  std::unique_ptr<Recorder> recorder;
  if (options.recordKind != RecordKind::None) {
    std::string error;
    recorder = OpenRecorder(options.record, options.recordKind, &error);
    if (!recorder) {
      err << "dozeze: " << error << "\n";
      return 1;
    }
    // A recorder's helper program that dies must not take the emulator along.
    std::signal(SIGPIPE, SIG_IGN);
  }
  Capture capture(options.screenshots, std::move(recorder), &err, options.stopMs,
                  isatty(STDERR_FILENO) == 1);

  platform::DeviceConfig config = DeviceConfigFor(options, storage);
  int exitCode = 0;
  if (options.headless) {
    HeadlessHost headless(capture, input, err);
    config.host = &headless;
    CloseOnInterrupt(&input);
    exitCode = BootOnDevice(config, entry, hooks);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    interruptTarget = nullptr;
  } else {
#ifdef DZ_HAVE_SDL
    WindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.sound = options.sound;
    std::string error;
    std::unique_ptr<SdlHost> window = SdlHost::Open(settings, capture, input, &error);
    if (!window) {
      err << "dozeze: " << error << "\n";
      return 1;
    }
    config.host = window.get();
    // The window keeps the main thread; the device gets one of its own.
    std::thread device([&] {
      exitCode = BootOnDevice(config, entry, hooks);
      window->Stop();
    });
    window->Run();
    device.join();
#else
    err << "dozeze: built without a window (run with --headless)\n";
    return 1;
#endif
  }

  std::vector<std::string> problems;
  if (!capture.Finish(&problems)) {
    for (const std::string& problem : problems) err << "dozeze: " << problem << "\n";
    if (exitCode == 0) exitCode = 1;
  }
  return exitCode;
}

}  // namespace host
