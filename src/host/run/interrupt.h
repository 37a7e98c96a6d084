// Ctrl+C (SIGINT), SIGTERM and SIGHUP during a run. The first presses the
// program's close button, so that the run ends through the program's own
// shutdown (its history saved) and every recording is completed as a
// playable file. One that comes within a second of the first is the same
// request; a later one ends the process at once: helper programs killed,
// unfinished outputs and the handheld's unfinished copies removed, one line
// on stderr saying what was removed, exit 128 + the signal.
// A signal ignored when the process started is left ignored.
#pragma once

#include <string>

#include "host/run/input_queue.h"

namespace host {

// From now until StopEndingRunOnSignals, signals close the program through
// input. Calling it again puts the handlers back (after a library replaced
// them) and keeps what was caught.
void EndRunOnSignals(InputQueue* input);
// Back to the actions at start, and nothing caught.
void StopEndingRunOnSignals();

// The first signal caught since EndRunOnSignals, 0 for none.
int InterruptingSignal();

// EndRunOnSignals for as long as it lives.
class SignalsEndTheRun {
 public:
  explicit SignalsEndTheRun(InputQueue* input) { EndRunOnSignals(input); }
  ~SignalsEndTheRun() { StopEndingRunOnSignals(); }
  SignalsEndTheRun(const SignalsEndTheRun&) = delete;
  SignalsEndTheRun& operator=(const SignalsEndTheRun&) = delete;
};
// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string SignalName(int signal);

}  // namespace host
