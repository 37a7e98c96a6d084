#include "host/outputs/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "files/output_file.h"
#include "files/own_descriptor.h"
#include "host/outputs/child_process.h"
#include "host/outputs/output_formats.h"

namespace host {

std::unique_ptr<Recorder> OpenRecorder(const std::string& path, std::string* error) {
  const OutputFormat* format = OutputFormatOf(path);
  if (format == nullptr) {
    *error = path + ": a recording wants a file ending in " + OutputEndings();
    return nullptr;
  }
  switch (format->kind) {
    case RecordKind::Video:
      return OpenVideoRecorder(path, error);
    case RecordKind::Gif:
      return OpenGifRecorder(path, error);
    case RecordKind::Wav:
      return OpenWavRecorder(path, error);
  }
  *error = path + ": no recorder for its format";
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
  // A descriptor the shell opened cannot be replaced by a finished file.
  if (files::OwnDescriptor(path) || (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))) {
    *error = "cannot write " + path + ": " + what + " needs a regular file";
    return false;
  }
  return true;
}

std::vector<std::string> FfmpegCommand(std::initializer_list<std::string> arguments) {
  // Without -xerror, ffmpeg reports a trailer or a file it could not write
  // (a full disk) and still ends with success.
  std::vector<std::string> command = {"ffmpeg",   "-hide_banner", "-loglevel", "error",
                                      "-nostats", "-xerror",      "-y"};
  command.insert(command.end(), arguments);
  return command;
}

std::string ForFfmpeg(const std::string& path) {
  return "file:" + path;
}

bool RunFfmpeg(const std::vector<std::string>& command, const char* failure, std::string* error,
               std::string* said) {
  ChildProcess ffmpeg;
  if (!ffmpeg.Start(command, error)) return false;
  const int status = ffmpeg.Finish();
  *said += ffmpeg.Said();
  if (status != 0) {
    *error = failure;
    return false;
  }
  return true;
}

namespace {

// What a disk or a file system refuses a write with, as ffmpeg says it (in
// the system's own words), the likeliest first.
constexpr int kDiskErrors[] = {ENOSPC, EDQUOT, EFBIG, EROFS, EIO, EACCES, ENAMETOOLONG};

// Keeps ffmpeg's lines beside the target; what the error line adds to
// name them, or "" when there were none or they could not be kept.
std::string KeepFfmpegLines(const std::string& target, const std::string& said) {
  if (said.empty()) return "";
  const std::string logPath = FfmpegLogPath(target);
  files::OutputFile log;
  std::string error;
  if (!log.Open(logPath, &error)) return "";
  std::fwrite(said.data(), 1, said.size(), log.Stream());
  if (!log.Commit(&error)) return "";
  return " (ffmpeg's own lines are in " + logPath + ")";
}

}  // namespace

std::string FfmpegLogPath(const std::string& target) {
  return target + ".ffmpeg.log";
}

std::string FfmpegFailure(const std::string& target, const std::string& failure,
                          const std::string& said) {
  std::string line =
      failure.starts_with("cannot write ") ? failure : "cannot write " + target + ": " + failure;
  for (int reason : kDiskErrors) {
    if (said.find(std::strerror(reason)) != std::string::npos) {
      line = "cannot write " + target + ": " + std::strerror(reason);
      break;
    }
  }
  return line + KeepFfmpegLines(target, said);
}

}  // namespace host
