// The signals that end a program from outside: Ctrl+C (SIGINT), SIGTERM and
// SIGHUP. One that the process was started with ignored (nohup's SIGHUP,
// SIGINT in a shell script's background job) stays ignored: whoever started
// the process asked for that.
#pragma once

#include <csignal>

namespace files {

inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Whether signal was ignored when the process started.
bool IgnoredAtStart(int signal);

// handler for each ending signal not ignored at start, with all three
// blocked while it runs; those ignored at start are ignored again.
void CatchEndingSignals(void (*handler)(int));
// Each ending signal back to what it did at start.
void RestoreEndingSignals();

// For a program without a shutdown of its own (dozeze-tool): an ending
// signal removes the unfinished outputs, says so in one line on stderr
// ("PROGRAM: interrupted by SIGINT: unfinished output removed", the last
// part only when there was one) and ends the process with 128 + the
// signal. program must live for ever.
void RemoveOutputsOnEndingSignals(const char* program);

}  // namespace files
