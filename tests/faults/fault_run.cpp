/*
 * Builds the input script and the command line for one fault case, runs it, and keeps the paths
 * that the checks read afterwards.
 */
#include "fault_run.h"

#include <cstdio>

std::string SkipEveryScene() {
  std::string script;
  char line[32];
  // ms takes the values 500, 2000 and so on up to 14000, which makes ten lines, the first "0.500
  // key space".
  for (int ms = 500; ms <= 14000; ms += 1500) {
    std::snprintf(line, sizeof line, "%d.%03d key space\n", ms / 1000, ms % 1000);
    script += line;
  }
  return script;
}

CaseRun RunCase(const std::string& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& program) {
  CaseRun run;
  run.storage = folder + "/storage";
  run.trace = folder + "/trace.jsonl";
  std::vector<std::string> command = program;
  command.insert(command.end(), {"--headless", "--storage", run.storage, "--trace", run.trace});
  command.insert(command.end(), args.begin(), args.end());
  // Joined with spaces only for the repeat message; the child gets the list itself.
  for (const std::string& part : command) run.command += (run.command.empty() ? "" : " ") + part;
  run.child = RunChild(command, {.errorsPath = folder + "/errors.txt"});
  return run;
}
