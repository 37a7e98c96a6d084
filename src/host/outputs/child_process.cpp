#include "host/outputs/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace host {
namespace {

// The most an unprivileged process may ask for by default.
constexpr int kPipeBytes = 1 << 20;

// Helpers still running, for KillChildrenNow: plain slots that a signal
// handler can read.
std::array<std::atomic<pid_t>, 8> gRunning{};

void Remember(pid_t pid) {
  for (auto& slot : gRunning) {
    pid_t expected = 0;
    if (slot.compare_exchange_strong(expected, pid)) return;
  }
}

void Forget(pid_t pid) {
  for (auto& slot : gRunning) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

// Reads fd to its end into said, keeping the first `limit` bytes; the rest
// is read and dropped so that the writer never waits on a full pipe.
void Listen(int fd, std::string* said, std::size_t limit) {
  char buffer[4096];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::size_t room = limit - std::min(limit, said->size());
    said->append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
  close(fd);
}

}  // namespace

void KillChildrenNow() {
  for (auto& slot : gRunning) {
    pid_t pid = slot.load();
    if (pid > 0) kill(-pid, SIGKILL);
  }
}

ChildProcess::~ChildProcess() {
  Finish();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, std::string* error) {
  Finish();
  said_.clear();
  int fds[2];
  int errors[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  // A whole frame or more fits in the pipe at once: fewer waits on both sides.
  // Best effort; the system may keep its smaller default.
  fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Its own process group (of which it is the leader), and the default
  // signal actions whatever this process set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t reset;
  sigemptyset(&reset);
  for (int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&reset, signal);
  posix_spawnattr_setsigdefault(&attributes, &reset);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  int failed = posix_spawnp(&pid_, argv[0].c_str(), &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  close(errors[1]);
  if (failed != 0) {
    close(fds[1]);
    close(errors[0]);
    pid_ = -1;
    *error = "cannot run " + argv[0] + ": " + std::strerror(failed);
    return false;
  }
  input_ = fds[1];
  listener_ = std::thread(Listen, errors[0], &said_, kSaidLimit);
  Remember(pid_);
  return true;
}

bool ChildProcess::Write(const void* bytes, std::size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (count > 0 && input_ >= 0) {
    ssize_t written = write(input_, at, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      close(input_);
      input_ = -1;
      return false;
    }
    at += written;
    count -= static_cast<std::size_t>(written);
  }
  return input_ >= 0;
}

int ChildProcess::Finish() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (pid_ < 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  Forget(pid_);
  pid_ = -1;
  // Its standard error ends with it (unless a program it started still
  // holds it, which ffmpeg does not do).
  if (listener_.joinable()) listener_.join();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace host
