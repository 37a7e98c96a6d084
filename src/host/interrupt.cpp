#include "host/interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "files/ending_signals.h"
#include "files/output_file.h"
#include "host/child_process.h"

namespace host {
namespace {

std::atomic<InputQueue*> gInput{nullptr};
std::atomic<int> gSignal{0};

void WriteError(const char* text) {
  (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// Only what is safe in a signal handler: atomics, kill, unlink, write, _exit.
void OnSignal(int signal) {
  int earlier = 0;
  if (gSignal.compare_exchange_strong(earlier, signal)) {
    if (InputQueue* input = gInput.load()) input->CloseFromSignal();
    return;
  }
  KillChildrenNow();
  files::RemoveUnfinishedOutputs();
  WriteError("\ndozeze: interrupted again: ended at once, unfinished files removed\n");
  _exit(128 + signal);
}

}  // namespace

void EndRunOnSignals(InputQueue* input) {
  gInput = input;
  files::CatchEndingSignals(OnSignal);
}

void StopEndingRunOnSignals() {
  files::RestoreEndingSignals();
  gInput = nullptr;
  gSignal = 0;
}

int InterruptingSignal() {
  return gSignal.load();
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace host
