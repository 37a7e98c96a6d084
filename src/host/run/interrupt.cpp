#include "host/run/interrupt.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "files/ending_signals.h"
#include "files/output_file.h"
#include "host/outputs/child_process.h"
#include "platform/device.h"

namespace host {
namespace {

std::atomic<InputQueue*> gInput{nullptr};
std::atomic<int> gSignal{0};
// When the first signal came, in monotonic nanoseconds; 0 until then.
std::atomic<std::int64_t> gFirstAt{0};

// A signal this soon after the first is the same request to stop: `timeout`
// signals the run and then its process group, a terminal's Ctrl+C reaches
// a run through more than one path, and a key held down repeats.
constexpr std::int64_t kSameRequestNs = 1'000'000'000;

std::int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void WriteError(const char* text) {
  (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// Only what is safe in a signal handler: atomics, clock_gettime, kill,
// unlink, write, _exit.
void OnSignal(int signal) {
  const std::int64_t now = Now();
  int earlier = 0;
  if (gSignal.compare_exchange_strong(earlier, signal)) {
    gFirstAt.store(now);
    if (InputQueue* input = gInput.load()) input->CloseFromSignal();
    return;
  }
  // 0: the first is still being taken, on another thread.
  const std::int64_t first = gFirstAt.load();
  if (first == 0 || now - first < kSameRequestNs) return;
  KillChildrenNow();
  const files::Removal removal =
      files::RemoveUnfinishedOutputs() + platform::RemoveUnfinishedCopies();
  // Says what was done, and no more.
  WriteError("\ndozeze: interrupted again: ended at once");
  if (removal.removed > 0) WriteError(", unfinished files removed");
  if (removal.left > 0) WriteError(", some unfinished files could not be removed");
  WriteError("\n");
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
  gFirstAt = 0;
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
