// Runs the whole program on the headless device, as a user would from the
// command line, and hands back what it left: exit code, messages, trace.
#pragma once

#include <string>
#include <vector>

#include "trace_reader.h"

struct ProgramRun {
  int exitCode = -1;
  std::string errors;             // what the emulator printed on stderr
  std::vector<TraceEvent> trace;  // every platform call and message
};

// A fresh, empty folder under the test's temporary directory.
std::string FreshFolder(const std::string& name);

// Writes text to a file (an input script, a history file, ...).
void WriteText(const std::string& path, const std::string& text);
std::string ReadBytes(const std::string& path);

// Runs `dozeze --headless --storage STORAGE --trace ... ARGS`. The storage
// folder keeps the device's files between runs that share it.
ProgramRun RunProgram(const std::string& storage, const std::vector<std::string>& args);

// Starts the program in the background; returns its process id.
int StartProgram(const std::string& storage, const std::vector<std::string>& args);
// Waits for a started program; its exit code.
int WaitProgram(int pid);
