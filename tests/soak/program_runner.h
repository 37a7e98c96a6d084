// Runs the emulator (or any helper program) as a child process with a
// host-side watchdog, and reads back what it left behind.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ChildResult {
  int exitCode = -1;  // the child's exit status, or 128 + signal
  bool timedOut = false;
  std::string errors;  // what it wrote on stderr
};

// Seconds a child may take before it is killed; DZ_RUN_TIMEOUT overrides.
int ChildTimeoutSeconds();

// Runs command (argv[0] a path) with stdin from /dev/null and stdout and
// stderr into errorsPath; kills it after timeoutSeconds.
ChildResult RunChild(const std::vector<std::string>& command, const std::string& errorsPath,
                     int timeoutSeconds);

// The first line of a sanitizer's report in errors, or "" when there is none.
std::string SanitizerLine(const std::string& errors);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The 70 bytes a first start writes: 25 units of '-', then 20 zero bytes.
std::string DefaultHistory();
// The history file after a run that found `before` (nothing: no file). The
// first 70 bytes come back as read, short files padded with zero; a longer
// file keeps its tail.
std::string HistoryAfterRun(const std::optional<std::string>& before);
