/*
 * Finds the handheld's storage folder, removes the unfinished files that killed runs left, loads
 * the input script into the queue and writes the trace as an output file. StorageFolder prefers
 * the named folder, else HOME or the user's password entry, handed with XDG_DATA_HOME to
 * DefaultStorage. TraceOutput stacks an ostream on a stdio buffer over an OutputFile: Open must
 * come before Stream and Finish, and Finish either commits the file or discards it.
 */
#include "host/run/run_files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/input_file.h"
#include "files/unfinished_parts.h"
#include "host/command_line/command_line.h"
#include "host/outputs/recorder.h"
#include "host/run/run_checks.h"

namespace host {

std::string StorageFolder(const Options& options) {
  if (!options.storage.empty()) return options.storage;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    // HOME unset or empty: fall back to the password entry's home folder, which may also be
    // missing.
    if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
  }
  return DefaultStorage(std::getenv("XDG_DATA_HOME"), home);
}

void RemoveLeftParts(const Options& options, const std::string& storage, std::ostream& err) {
  std::vector<std::string> removed = files::RemoveStalePartsIn(storage + "/windows");
  // The trace may be empty, like every other target, and then is skipped below.
  std::vector<std::string> targets = {options.trace};
  if (!options.record.empty()) {
    targets.push_back(options.record);
    // A recording also leaves ffmpeg's log lines beside it, which can have unfinished parts of
    // their own.
    targets.push_back(FfmpegLogPath(options.record));
  }
  for (const Screenshot& shot : options.screenshots) targets.push_back(shot.path);
  for (const std::string& target : targets) {
    if (target.empty()) continue;
    for (std::string& line : files::RemoveStaleParts(target)) removed.push_back(std::move(line));
  }
  // Reported only after every folder and target has been cleared.
  for (const std::string& line : removed) err << "dozeze: " << line << "\n";
}

bool LoadScript(const std::string& path, ScreenSize screen, InputQueue& queue, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!files::ReadInputFile(path, kInputScriptLimit, bytes, &error)) {
    err << "dozeze: " << error << "\n";
    return false;
  }
  std::vector<TimedEvent> events;
  std::string text(bytes.begin(), bytes.end());
  if (!ParseInputScript(text, screen, &events, &error)) {
    // Parse errors get the script's path in front of them.
    err << "dozeze: " << path << ": " << error << "\n";
    return false;
  }
  queue.Schedule(std::move(events));
  return true;
}

bool TraceOutput::Open(const std::string& path, std::string* error) {
  if (!file_.Open(path, error)) return false;
  buffer_ = std::make_unique<files::StdioBuffer>(file_.Stream());
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  return true;
}

bool TraceOutput::Finish(std::string* error) {
  stream_->flush();
  // The stream's state after the flush also catches any write that failed earlier in the run.
  if (!*stream_) {
    *error = "cannot write " + file_.Target() + ": " + std::strerror(buffer_->Reason());
    // A trace that failed is dropped, so the target is never replaced by a partial file.
    file_.Discard();
    return false;
  }
  return file_.Commit(error);
}

}  // namespace host
