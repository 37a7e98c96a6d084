#include "host/recorder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace host {

std::unique_ptr<Recorder> OpenRecorder(const std::string& path, RecordKind kind,
                                       std::string* error) {
  switch (kind) {
    case RecordKind::Video:
      return OpenVideoRecorder(path, error);
    case RecordKind::Gif:
      return OpenGifRecorder(path, error);
    case RecordKind::Wav:
      return OpenWavRecorder(path, error);
    case RecordKind::None:
      break;
  }
  *error = "nothing to record";
  return nullptr;
}

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::istringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    // What this user may run, as the system decides it (owner, group or
    // others, and the superuser).
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace host
