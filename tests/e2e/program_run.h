// Runs the whole program on the headless device, as a user would from the
// command line, and hands back what it left: exit code, messages, trace.
#pragma once

#include <string>
#include <vector>

#include "case_files.h"
#include "child_run.h"
#include "trace_reader.h"

struct ProgramRun {
  int exitCode = -1;
  std::string errors;             // what the emulator printed
  std::vector<TraceEvent> trace;  // every platform call and message
};

// Runs `dozeze --headless --storage STORAGE --trace ... ARGS`. The storage
// folder keeps the device's files between runs that share it.
ProgramRun RunProgram(const std::string& storage, const std::vector<std::string>& args);

// Starts the program in the background.
Child StartProgram(const std::string& storage, const std::vector<std::string>& args);
// Waits for a started program; its exit code.
int WaitProgram(const Child& program);
