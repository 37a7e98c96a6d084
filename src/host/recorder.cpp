#include "host/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host/child_process.h"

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

bool FfmpegCanRecord(const std::string& path, const char* what, std::string* error) {
  if (!ProgramOnPath("ffmpeg")) {
    *error = "recording " + path +
             " needs the ffmpeg program, which is not on PATH or cannot be run by this user";
    return false;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    *error = "cannot write " + path + ": " + what + " needs a regular file";
    return false;
  }
  return true;
}

std::vector<std::string> FfmpegCommand(std::initializer_list<std::string> arguments) {
  std::vector<std::string> command = {"ffmpeg", "-hide_banner", "-loglevel",
                                      "error",  "-nostats",     "-y"};
  command.insert(command.end(), arguments);
  return command;
}

std::string ForFfmpeg(const std::string& path) {
  return "file:" + path;
}

bool RunFfmpeg(const std::vector<std::string>& command, const char* failure, std::string* error) {
  ChildProcess ffmpeg;
  if (!ffmpeg.Start(command, error)) return false;
  if (ffmpeg.Finish() != 0) {
    *error = failure;
    return false;
  }
  return true;
}

}  // namespace host
