/*
 * Runs the emulator headless as a child process, either to the end with its exit code, messages
 * and trace read back, or in the background to be waited on later. Both paths share FullCommand's
 * prefix of binary, headless flag and storage folder.
 */
#include "program_run.h"

namespace {

std::vector<std::string> FullCommand(const std::string& storage,
                                     const std::vector<std::string>& args) {
  std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--storage", storage};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

}  // namespace

// Whole runs are as long as the test makes them: no watchdog of their own.
ProgramRun RunProgram(const std::string& storage, const std::vector<std::string>& args) {
  const std::string tracePath = storage + ".trace.jsonl";
  std::vector<std::string> withTrace = args;
  // The trace file is named after the storage folder, so runs in different folders keep separate
  // traces.
  withTrace.insert(withTrace.begin(), {"--trace", tracePath});
  const Finished finished = WaitChild(
      StartChild(FullCommand(storage, withTrace), {.errorsPath = storage + ".stderr.txt"}),
      kNoTimeLimit);
  ProgramRun run;
  run.exitCode = finished.exitCode;
  run.errors = finished.errors;
  run.trace = ReadTrace(tracePath);
  return run;
}

Child StartProgram(const std::string& storage, const std::vector<std::string>& args) {
  return StartChild(FullCommand(storage, args),
                    {.errorsPath = storage + "/../stderr-background.txt"});
}

int WaitProgram(const Child& program) {
  return WaitChild(program, kNoTimeLimit).exitCode;
}
