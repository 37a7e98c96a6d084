#include "host/run.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/stdio_stream.h"
#include "host/capture.h"
#include "host/headless/headless_host.h"
#include "host/input_queue.h"
#include "host/input_script.h"
#include "host/interrupt.h"
#include "host/recorder.h"
#include "host/run_checks.h"
#ifdef DZ_HAVE_SDL
#include "host/sdl/sdl_host.h"
#endif

namespace host {
namespace {

bool LoadScript(const std::string& path, InputQueue& queue, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!files::ReadInputFile(path, kInputScriptLimit, bytes, &error)) {
    err << "dozeze: " << error << "\n";
    return false;
  }
  std::vector<TimedEvent> events;
  std::string text(bytes.begin(), bytes.end());
  if (!ParseInputScript(text, &events, &error)) {
    err << "dozeze: " << path << ": " << error << "\n";
    return false;
  }
  queue.Schedule(std::move(events));
  return true;
}

// Unfinished files that a killed run of this or another program left
// where this run writes: in its outputs' folders and the handheld's.
void RemoveLeftParts(const Options& options, const std::string& storage, std::ostream& err) {
  std::vector<std::string> folders = {storage + "/windows"};
  std::vector<std::string> outputs = {options.trace, options.record};
  for (const Screenshot& shot : options.screenshots) outputs.push_back(shot.path);
  for (const std::string& output : outputs) {
    if (output.empty()) continue;
    const std::string folder = files::FolderOfOutput(output);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  for (const std::string& folder : folders) {
    for (const std::string& removed : files::RemoveStaleParts(folder)) {
      err << "dozeze: " << removed << "\n";
    }
  }
}

// The storage folder when none is given; empty when no home folder is
// known at all (then the user must name one).
std::string StorageFolder(const Options& options) {
  if (!options.storage.empty()) return options.storage;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
  }
  return DefaultStorage(std::getenv("XDG_DATA_HOME"), home);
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

// Runs the program; an exception from the device (video memory that cannot
// be mapped, ...) becomes one line and exit status 1.
int BootOnDevice(const platform::DeviceConfig& config, platform::EntryPoint entry,
                 const RunHooks& hooks, std::string* failure) {
  try {
    platform::Device device(config);
    if (hooks.deviceMade) hooks.deviceMade(device);
    return device.Run(entry);
  } catch (const std::exception& e) {
    *failure = e.what();
  } catch (...) {
    *failure = "the device failed";
  }
  return 1;
}

// The device's trace, written as an output: beside its target until the run
// is over.
class TraceOutput {
 public:
  bool Open(const std::string& path, std::string* error) {
    if (!file_.Open(path, error)) return false;
    buffer_ = std::make_unique<files::StdioBuffer>(file_.Stream());
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    return true;
  }
  std::ostream* Stream() { return stream_.get(); }
  bool Finish(std::string* error) {
    stream_->flush();
    if (!*stream_) {
      *error = "cannot write " + file_.Target() + ": " + std::strerror(buffer_->Reason());
      file_.Discard();
      return false;
    }
    return file_.Commit(error);
  }

 private:
  files::OutputFile file_;
  std::unique_ptr<files::StdioBuffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

#ifdef DZ_HAVE_SDL
// Why no window can be shown, empty when one can: no display named, or SDL
// found only an invisible one. SDL_VIDEODRIVER, when set, is the user's
// own choice and trusted.
std::string NoDisplay(bool windowOpened) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && *driver != '\0') return "";
  if (!windowOpened) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) {
      return "no display to open a window on (DISPLAY is not set)";
    }
    return "";
  }
  const char* used = SDL_GetCurrentVideoDriver();
  if (used != nullptr && (std::strcmp(used, "offscreen") == 0 || std::strcmp(used, "dummy") == 0)) {
    return std::string("no display to open a window on (SDL found only its ") + used + " driver)";
  }
  return "";
}

// A run without a display still makes what it was asked to make when it
// has an end: it goes on headless.
bool CanGoHeadless(const Options& options) {
  bool makesSomething =
      !options.record.empty() || !options.screenshots.empty() || !options.trace.empty();
  return options.stopMs.has_value() && makesSomething;
}
#endif

}  // namespace

platform::DeviceConfig DeviceConfigFor(const Options& options, const std::string& storage) {
  platform::DeviceConfig config;
  config.depth = options.depth;
  config.videoAddress = VideoAddressFor(options);
  config.videoMirrorAddress = options.videoMirror;
  config.sound = options.sound;
  config.clock = options.UsesVirtualTime() ? platform::Clock::Virtual : platform::Clock::Real;
  if (options.seed) config.seed = *options.seed;
  config.cpuMhz = options.cpuMhz;
  config.storage = storage;
  config.failAlloc = options.failAlloc.value_or(0);
  config.tracePath = options.trace;
  return config;
}

int RunEmulator(const Options& requested, platform::EntryPoint entry, std::ostream& err,
                const RunHooks& hooks) {
  Options options = requested;
  // Everything the command line names is checked before the device starts.
  std::string storage = StorageFolder(options);
  if (std::string refused = CheckRunFiles(options, storage); !refused.empty()) {
    err << "dozeze: " << refused << "\n";
    return 2;
  }
  InputQueue input;
  // From here a signal ends the run through the program's own shutdown
  // (and one before the device starts closes it at its first look).
  SignalsEndTheRun signals(&input);
  if (!options.inputScript.empty() && !LoadScript(options.inputScript, input, err)) return 2;
  if (options.stopMs) input.CloseAt(*options.stopMs);

  if (storage.empty()) {
    err << "dozeze: no home folder to keep the handheld's files in (HOME is not set); give "
           "--storage DIR\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(storage, ec);
  if (ec) {
    err << "dozeze: cannot make the storage folder " << storage << ": " << ec.message() << "\n";
    return 1;
  }
  RemoveLeftParts(options, storage, err);
  for (const std::string& warning : StorageWarnings(storage)) {
    err << "dozeze: warning: " << warning << "\n";
  }
  // Another emulator on this folder: the program hands over to it and ends.
  const platform::OtherHandheld other = platform::HandheldElsewhere(storage);
  const bool anotherCopy = other == platform::OtherHandheld::Running;
  if (other == platform::OtherHandheld::Silent) {
    err << "dozeze: warning: another dozeze has the storage folder " << storage
        << " but does not answer: this copy runs on its own\n";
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

  TraceOutput trace;
  platform::DeviceConfig config = DeviceConfigFor(options, storage);
  if (!options.trace.empty()) {
    std::string error;
    if (!trace.Open(options.trace, &error)) {
      err << "dozeze: " << error << "\n";
      return 1;
    }
    config.tracePath.clear();
    config.traceStream = trace.Stream();
  }

  int exitCode = 0;
  std::string failure;
  bool headless = options.headless;
#ifdef DZ_HAVE_SDL
  std::unique_ptr<SdlHost> window;
  if (!headless) {
    std::string noDisplay = NoDisplay(false);
    if (noDisplay.empty()) {
      WindowSettings settings;
      settings.scale = options.scale;
      settings.fullscreen = options.fullscreen;
      settings.sound = options.sound;
      std::string error;
      window = SdlHost::Open(settings, capture, input, &error);
      if (!window) {
        err << "dozeze: " << error << "\n";
        return 1;
      }
      noDisplay = NoDisplay(true);
      if (!noDisplay.empty()) window.reset();
      // Opening SDL may have put its own handlers in place of ours.
      EndRunOnSignals(&input);
    }
    if (!noDisplay.empty()) {
      if (!CanGoHeadless(options)) {
        err << "dozeze: " << noDisplay << "; run with --headless\n";
        return 1;
      }
      err << "dozeze: " << noDisplay << ": running headless\n";
      headless = true;
      if (!options.virtualTime) config.clock = platform::Clock::Virtual;
    }
  }
#else
  if (!headless) {
    err << "dozeze: built without a window (run with --headless)\n";
    return 1;
  }
#endif

  if (headless) {
    HeadlessHost host(capture, input, err);
    config.host = &host;
    exitCode = BootOnDevice(config, entry, hooks, &failure);
  } else {
#ifdef DZ_HAVE_SDL
    config.host = window.get();
    // The window keeps the main thread; the device gets one of its own.
    std::thread device([&] {
      exitCode = BootOnDevice(config, entry, hooks, &failure);
      window->Stop();
    });
    window->Run();
    device.join();
#endif
  }
  if (!failure.empty()) err << "dozeze: " << failure << "\n";

  // The outputs are completed while a second signal can still end it all.
  std::vector<std::string> problems;
  bool captured = capture.Finish(&problems);
  if (!options.trace.empty()) {
    std::string error;
    if (!trace.Finish(&error)) {
      problems.push_back(error);
      captured = false;
    }
  }
  for (const std::string& problem : problems) err << "dozeze: " << problem << "\n";
  if (!captured && anotherCopy) {
    err << "dozeze: another dozeze was already running on the storage folder " << storage
        << ": this copy handed over to it and ended\n";
  }
  if (!captured && exitCode == 0) exitCode = 1;
  if (int signal = InterruptingSignal(); signal != 0) {
    err << "dozeze: interrupted by " << SignalName(signal) << " at "
        << ProgressLine(capture.LastDeviceMs(), std::nullopt) << " of device time\n";
    return 128 + signal;
  }
  return exitCode;
}

}  // namespace host
