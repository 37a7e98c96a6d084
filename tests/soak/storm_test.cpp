// Input storms: the whole program under randomised keys, taps, Esc, focus
// changes and the close button, one device and one script per seed. Every
// run must end by itself with exit code 0, no sanitizer report, and the
// history file it found carried through.
//
// DZ_SOAK_RUNS (default 20) and DZ_SOAK_FIRST_SEED (default 1) choose the seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "case_files.h"
#include "child_run.h"
#include "history_bytes.h"
#include "storm.h"

namespace {

int FromEnvironment(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : otherwise;
}

std::string Quoted(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& part : command) line += (line.empty() ? "" : " ") + part;
  return line;
}

class InputStormTest : public testing::TestWithParam<int> {};

TEST_P(InputStormTest, RunEndsCleanlyAndKeepsItsHistory) {
  const auto seed = static_cast<std::uint32_t>(GetParam());
  const Storm storm = MakeStorm(seed);
  namespace fs = std::filesystem;
  const fs::path folder = CaseFolder(std::to_string(seed));
  fs::create_directories(folder / "storage" / "windows");
  const std::string history = (folder / "storage" / "windows" / "DoZeze.hist").string();
  if (storm.history) WriteBytes(history, *storm.history);
  const std::string script = (folder / "input.txt").string();
  WriteBytes(script, storm.script);

  std::vector<std::string> command = {DOZEZE_BINARY, "--headless",
                                      "--storage",   (folder / "storage").string(),
                                      "--seconds",   std::to_string(storm.seconds),
                                      "--input",     script};
  command.insert(command.end(), storm.options.begin(), storm.options.end());
  const Finished run = RunChild(command, {.errorsPath = (folder / "errors.txt").string()});

  const std::string again = "to repeat: " + Quoted(command) + "\nscript:\n" + storm.script;
  EXPECT_FALSE(run.timedOut) << again;
  EXPECT_EQ(run.exitCode, 0) << run.errors << again;
  EXPECT_EQ(SanitizerLine(run.errors), "") << again;
  EXPECT_EQ(ReadBytes(history), HistoryAfterRun(storm.history)) << again;
  if (!HasFailure()) fs::remove_all(folder);
}

const int kFirstSeed = FromEnvironment("DZ_SOAK_FIRST_SEED", 1);
INSTANTIATE_TEST_SUITE_P(Seeds, InputStormTest,
                         testing::Range(kFirstSeed,
                                        kFirstSeed + FromEnvironment("DZ_SOAK_RUNS", 20)));

}  // namespace
