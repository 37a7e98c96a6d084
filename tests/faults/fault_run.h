// Runs of the emulator (or of a variant of it) in a fresh folder per case,
// with the trace kept for the checks.
#pragma once

#include <string>
#include <vector>

#include "case_files.h"
#include "child_run.h"
#include "history_bytes.h"

struct CaseRun {
  Finished child;
  std::string storage;  // the device's storage folder
  std::string trace;    // path of the trace file
  std::string command;  // the command line, to repeat the case by hand
};

// A key every 1.5 device seconds from 0.5 s to 14 s: every scene slot is
// set up and released once, and the loop starts over.
std::string SkipEveryScene();

// Runs `program --headless --storage FOLDER/storage --trace FOLDER/trace.jsonl
// ARGS` with the host-side watchdog; program defaults to the emulator.
CaseRun RunCase(const std::string& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& program = {DOZEZE_BINARY});
