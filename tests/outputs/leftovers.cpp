#include "leftovers.h"

#include <filesystem>

#include "case_files.h"

namespace fs = std::filesystem;

std::vector<std::string> UnfinishedFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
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
