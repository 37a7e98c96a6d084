/*
 * Gives each test case a fresh folder under one folder per test process in the test temp
 * directory, and reads and writes whole files as bytes. The per-process folder is named once, on
 * first use, and an exit handler removes it only if the whole test program passed.
 */
#include "case_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void RemoveFoldersIfAllPassed();

const fs::path& ProgramFolder() {
  // A function-local static, so the path and the atexit registration happen once, on the first
  // call; the pid in the name keeps two test programs run at once apart.
  static const fs::path folder =
      fs::absolute(testing::TempDir()) / ("dozeze-tests-" + std::to_string(getpid()));
  // Registered after the path is made, so that it runs while the path lives.
  static const int cleanUp = std::atexit(RemoveFoldersIfAllPassed);
  (void)cleanUp;
  return folder;
}

// A failed run keeps its folders for a look.
void RemoveFoldersIfAllPassed() {
  if (!testing::UnitTest::GetInstance()->Passed()) return;
  std::error_code ec;
  fs::remove_all(ProgramFolder(), ec);
}

}  // namespace

// Example: case "out" of test Suite.Name/2 goes to <program folder>/Suite.Name_2/out, emptied
// first. Without an error_code, remove_all and create_directories throw on failure.
std::string CaseFolder(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : test) {
    if (c == '/') c = '_';  // parameterised tests
  }
  const fs::path folder = ProgramFolder() / test / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened inserts nothing, so the result is "".
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
