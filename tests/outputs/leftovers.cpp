/*
 * Finds what a run may leave behind: files whose names contain ".part" anywhere below a folder,
 * and processes whose /proc command line contains a given text. NoProcessMentions repeats the
 * process scan until no match remains or the deadline passes.
 */
#include "leftovers.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "case_files.h"

namespace fs = std::filesystem;

std::vector<std::string> UnfinishedFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // With the error_code form, a missing or unreadable folder gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.find(".part") != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

bool ProcessMentions(const std::string& text) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::string cmdline = ReadBytes((entry.path() / "cmdline").string());
    if (cmdline.find(text) != std::string::npos) return true;
  }
  return false;
}

bool NoProcessMentions(const std::string& text, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Polls every 20 ms. Even with a zero timeout it polls once, and returns true at once if nothing
  // matches.
  while (ProcessMentions(text)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
