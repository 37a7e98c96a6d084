#include "files/ending_signals.h"

#include <unistd.h>

#include <array>
#include <cstring>

#include "files/output_file.h"

namespace files {
namespace {

constexpr std::size_t kCount = std::size(kEndingSignals);

std::array<bool, kCount> ReadIgnored() {
  std::array<bool, kCount> ignored{};
  for (std::size_t i = 0; i < kCount; ++i) {
    struct sigaction current {};
    ignored[i] = sigaction(kEndingSignals[i], nullptr, &current) == 0 &&
                 (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
  }
  return ignored;
}

// Read while the program loads, before anything of ours sets a handler.
const std::array<bool, kCount> gIgnoredAtStart = ReadIgnored();

const char* gProgram = "";

const char* Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

void Write(const char* text) {
  (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// Only what is safe in a signal handler: unlink, write, _exit.
void RemoveOutputsAndEnd(int signal) {
  const Removal removal = RemoveUnfinishedOutputs();
  Write(gProgram);
  Write(": interrupted by ");
  Write(Name(signal));
  // Says what was done, and no more.
  if (removal.removed > 0) Write(": unfinished output removed");
  if (removal.left > 0) Write(": an unfinished output could not be removed");
  Write("\n");
  _exit(128 + signal);
}

}  // namespace

bool IgnoredAtStart(int signal) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (kEndingSignals[i] == signal) return gIgnoredAtStart[i];
  }
  return false;
}

void CatchEndingSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  // Ignored again, in case a library put a handler of its own in place.
  for (int signal : kEndingSignals) {
    if (IgnoredAtStart(signal)) {
      std::signal(signal, SIG_IGN);
    } else {
      sigaction(signal, &action, nullptr);
    }
  }
}

void RestoreEndingSignals() {
  for (int signal : kEndingSignals) std::signal(signal, IgnoredAtStart(signal) ? SIG_IGN : SIG_DFL);
}

void RemoveOutputsOnEndingSignals(const char* program) {
  gProgram = program;
  CatchEndingSignals(RemoveOutputsAndEnd);
}

}  // namespace files
