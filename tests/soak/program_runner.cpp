/*
 * Starts a helper program as a child process with stdin read from /dev/null and both output
 * streams sent into one file. It polls the child every 10 ms until it exits or a deadline passes,
 * kills it at the deadline, and returns its exit code, whether it timed out, and the captured
 * text. SanitizerLine picks the first report line out of that text, and ReadBytes and WriteBytes
 * move whole files. DefaultHistory and HistoryAfterRun compute the history file a test should find
 * after a run.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

int ChildTimeoutSeconds() {
  const char* text = std::getenv("DZ_RUN_TIMEOUT");
  // An unset, non-numeric, zero or negative value falls through to the default below.
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  // Generous: the sanitizer builds on a loaded machine are many times slower.
  return seconds > 0 ? seconds : 240;
}

ChildResult RunChild(const std::vector<std::string>& command, const std::string& errorsPath,
                     int timeoutSeconds) {
  ChildResult result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions run in the order they were added, so fd 1 is already open on errorsPath here;
  // stderr becomes a copy of it, and both streams land in one file in write order.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so command[0] must be a usable path; on failure it returns
  // an error number and no child exists to wait for.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    result.errors = "cannot start " + command[0];
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  // With WNOHANG, waitpid returns 0 for as long as the child is still running.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child, so the status then reports SIGKILL and exitCode
      // becomes 128 + 9 = 137.
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // Follows the shell convention: a child killed by SIGSEGV (11) reports 139.
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  result.errors = ReadBytes(errorsPath);
  return result;
}

std::string SanitizerLine(const std::string& errors) {
  for (const char* mark : {"Sanitizer", "runtime error:"}) {
    const std::size_t at = errors.find(mark);
    if (at == std::string::npos) continue;
    const std::size_t start = errors.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    // When no newline follows the mark, find returns npos, and substr clamps the over-long count
    // to the end of the text.
    return errors.substr(from, errors.find('\n', at) - from);
  }
  return "";
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string DefaultHistory() {
  std::string bytes;
  // Each unit is the two bytes '-' and '\0', so 25 units give 50 bytes; the 20 zero bytes after
  // them make the 70.
  for (int unit = 0; unit < 25; ++unit) bytes += std::string{'-', '\0'};
  return bytes + std::string(20, '\0');
}

std::string HistoryAfterRun(const std::optional<std::string>& before) {
  if (!before) return DefaultHistory();
  if (before->size() >= 70) return *before;
  // A 40-byte file gets 30 zero bytes appended.
  return *before + std::string(70 - before->size(), '\0');
}
