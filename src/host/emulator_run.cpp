#include "host/emulator_run.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "host/host_choice.h"
#include "host/outputs/capture.h"
#include "host/outputs/recorder.h"
#include "host/run/input_queue.h"
#include "host/run/interrupt.h"
#include "host/run/run_checks.h"
#include "host/run/run_files.h"

namespace host {

int RunEmulator(const Options& options, platform::EntryPoint entry, std::ostream& err,
                const DeviceHooks& hooks) {
  // A closed pipe, be it stderr (`2>&1 | true`), an output or a recorder's
  // helper that died, is a failed write to say or to ignore, never the end
  // of the run: what stderr cannot take is lost, the run goes on.
  std::signal(SIGPIPE, SIG_IGN);
  // Everything the command line names is checked before the device starts.
  std::string storage = StorageFolder(options);
  if (std::string refused = CheckRunFiles(options, storage); !refused.empty()) {
    err << "dozeze: " << refused << "\n";
    return 2;
  }
  // The handheld's screen, which the input script's positions and the
  // window are measured in.
  const int width = platform::kHandheld.width;
  const int height = platform::kHandheld.height;
  InputQueue input;
  // From here a signal ends the run through the program's own shutdown
  // (and one before the device starts closes it at its first look).
  SignalsEndTheRun signals(&input);
  if (!options.inputScript.empty() &&
      !LoadScript(options.inputScript, {width, height}, input, err)) {
    return 2;
  }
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
  const platform::HandheldCheck other = platform::CheckHandheldElsewhere(storage);
  const bool anotherCopy = other.other == platform::OtherHandheld::Running;
  if (other.other == platform::OtherHandheld::Silent) {
    err << "dozeze: warning: another dozeze has the storage folder " << storage
        << " but does not answer: this copy runs on its own\n";
  } else if (!other.problem.empty()) {
    err << "dozeze: warning: cannot tell whether another dozeze runs on the storage folder "
        << storage << ": " << other.problem << "; this copy runs on its own\n";
  }
  DeviceSurroundings around;
  around.storage = storage;
  // On its own: no other copy waits for it, nor it for one that does not answer.
  around.alone = other.other == platform::OtherHandheld::Silent || !other.problem.empty();

  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    std::string error;
    recorder = OpenRecorder(options.record, &error);
    if (!recorder) {
      err << "dozeze: " << error << "\n";
      return 1;
    }
  }
  Capture capture(options.screenshots, std::move(recorder), &err, options.stopMs,
                  isatty(STDERR_FILENO) == 1);

  TraceOutput trace;
  if (!options.trace.empty()) {
    std::string error;
    if (!trace.Open(options.trace, &error)) {
      err << "dozeze: " << error << "\n";
      return 1;
    }
    around.trace = trace.Stream();
  }

  ChosenHost chosen = ChooseHost(options, width, height, capture, input, err);
  if (!chosen.host) return chosen.exitCode;
  BootResult booted;
  Boot(DeviceConfigFor(options, chosen.kind, around), *chosen.host, entry, hooks, &booted);
  if (!booted.failure.empty()) err << "dozeze: " << booted.failure << "\n";
  int exitCode = booted.exitCode;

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
  } else if (booted.raisedElsewhere) {
    err << "dozeze: the dozeze already running on the storage folder " << storage
        << " was raised, and this copy ended\n";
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
