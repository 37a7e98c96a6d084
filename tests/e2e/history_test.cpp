// The history file: created on first start, carried through unchanged and
// written back at exit, whatever was there before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"

namespace {

std::string DefaultHistory() {
  std::string bytes;
  for (int i = 0; i < 25; ++i) bytes += std::string{'-', '\0'};
  return bytes + std::string(20, '\0');
}

struct HistoryCase {
  const char* name;
  bool present;
  std::string before;
  std::string after;
};

TEST(HistoryTest, FileAfterARunForEveryStartingPoint) {
  std::string longer;
  for (int i = 0; i < 100; ++i) longer += static_cast<char>(i * 7 + 1);
  const std::string shorter = "0123456789";
  const HistoryCase cases[] = {
      {"missing", false, "", DefaultHistory()},
      {"exact", true, longer.substr(0, 70), longer.substr(0, 70)},
      {"longer keeps its tail", true, longer, longer},
      // Bytes a short file does not supply are taken as zero.
      {"shorter", true, shorter, shorter + std::string(60, '\0')},
  };
  for (const HistoryCase& c : cases) {
    const std::string storage = CaseFolder("storage");
    const std::string path = storage + "/windows/DoZeze.hist";
    if (c.present) {
      std::filesystem::create_directories(storage + "/windows");
      WriteBytes(path, c.before);
    }
    ProgramRun run = RunProgram(storage, {"--no-sound", "--seconds", "4"});
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
    EXPECT_EQ(ReadBytes(path), c.after) << c.name;
  }
}

TEST(HistoryTest, MissingFileIsCreatedDuringStartUp) {
  const std::string storage = CaseFolder("storage");
  ProgramRun run = RunProgram(storage, {"--no-sound", "--seconds", "2"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // Written once at start (read failed) and once at exit.
  int writes = 0;
  for (const TraceEvent& e : run.trace) {
    if (e.Str("call") == "CreateFileW" && e.Str("path").find("DoZeze.hist") != std::string::npos) {
      ++writes;
    }
  }
  EXPECT_EQ(writes, 3);  // the failed read, the creation, the write at exit
}

}  // namespace
