/*
 * Starts a test's child program much as a shell would: forked into its own process group, in a
 * working folder, with stdin from /dev/null and its output in a file, optionally a closed pipe or
 * a file it appends to. The argument and environment arrays are built before fork and handed to
 * execve, so the forked child only calls what takes no lock. A small disk runs the program as a
 * grandchild on a tmpfs in its own namespaces and copies the files back afterwards. WaitChild and
 * WaitForErrors poll the child, and SanitizerLine picks a sanitizer report out of its output.
 */
#include "child_run.h"

#include "case_files.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// The process's own environment, read by ChildEnvironment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The pointers borrow the strings, which must outlive every use; the trailing null ends the array
// as exec requires.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// This process's environment with the case's changes.
std::vector<std::string> ChildEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  // A name is the text before the first '='. Example: changes {HOME: "/x", LANG: nullopt} drop
  // both inherited entries and append only HOME=/x.
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

bool WriteAll(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// In a forked child: a user and mount namespace of its own, keeping its
// ids, with a tmpfs of `size` bytes mounted at `place`.
bool MountSmallDisk(const std::string& place, std::uint64_t size) {
  const std::string uid = std::to_string(getuid());
  const std::string gid = std::to_string(getgid());
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteAll("/proc/self/setgroups", "deny") &&
         WriteAll("/proc/self/uid_map", uid + " " + uid + " 1") &&
         WriteAll("/proc/self/gid_map", gid + " " + gid + " 1") &&
         mount("none", place.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
               ("size=" + std::to_string(size)).c_str()) == 0;
}

// The disk's files go in and out through "disk.kept" beside it, on the
// real file system. Returns the run's exit code as WaitChild gives it.
int RunOnSmallDisk(char* const* argv, char* const* envp, std::uint64_t size) {
  std::error_code ec;
  fs::rename("disk", "disk.kept", ec);
  if (ec) fs::create_directory("disk.kept", ec);
  fs::create_directory("disk", ec);
  if (!MountSmallDisk("disk", size)) return 125;
  fs::copy("disk.kept", "disk", fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return 125;
  const pid_t run = fork();
  if (run == 0) {
    // execve with envp, so the program on the disk also gets the case's environment.
    execve(argv[0], argv, envp);
    _exit(127);
  }
  int status = 0;
  while (run > 0 && waitpid(run, &status, 0) < 0 && errno == EINTR) {
  }
  fs::remove_all("disk.kept", ec);
  fs::copy("disk", "disk.kept", fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  umount2("disk", MNT_DETACH);
  fs::remove("disk", ec);
  fs::rename("disk.kept", "disk", ec);
  if (run < 0) return 125;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

bool SmallDisksWork() {
  static const bool works = [] {
    const std::string place =
        fs::temp_directory_path() / ("dozeze-disk-" + std::to_string(getpid()));
    fs::create_directories(place);
    const pid_t pid = fork();
    if (pid == 0) _exit(MountSmallDisk(place, 4096) ? 0 : 1);
    int status = 1;
    waitpid(pid, &status, 0);
    fs::remove(place);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return works;
}

// Example: DZ_RUN_TIMEOUT="30" gives 30; unset, "0", "abc" or a negative value give 240.
int ChildTimeoutSeconds() {
  const char* text = std::getenv("DZ_RUN_TIMEOUT");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 240;
}

Child StartChild(const std::vector<std::string>& command, const ChildSetup& setup) {
  Child child;
  // A caller's own errorsPath takes the place of stderr.txt in the folder.
  child.errorsPath = !setup.errorsPath.empty() ? setup.errorsPath
                                               : (fs::path(setup.folder) / "stderr.txt").string();
  // Everything the forked child needs is made here: between fork and exec
  // a threaded test may only make calls that take no lock.
  const std::vector<char*> argv = Pointers(command);
  const std::vector<std::string> environment = ChildEnvironment(setup.environment);
  const std::vector<char*> envp = Pointers(environment);
  // Built before fork, as the child may not allocate.
  const std::string cannotStart = "cannot start " + command.at(0) + "\n";
  const std::string& appended = setup.appendOutputTo;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    // An empty folder keeps the test's working folder.
    if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(child.errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // A pipe whose read end is closed: writes to stdout and stderr raise SIGPIPE, or fail with
    // EPIPE when it is ignored, and errorsPath stays empty.
    if (setup.outputClosed) {
      int ends[2];
      if (pipe(ends) != 0) _exit(126);
      close(ends[0]);
      dup2(ends[1], 1);
      dup2(ends[1], 2);
    }
    // Applied last, so stdout appends to this file even when outputClosed is set; stderr keeps
    // where it was sent above.
    if (!appended.empty()) {
      const int append = open(appended.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (append < 0) _exit(126);
      dup2(append, 1);
    }
    for (int ignored : setup.ignoredSignals) signal(ignored, SIG_IGN);
    if (setup.fileSizeLimit) {
      // A write past the limit then fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (setup.diskSize) _exit(RunOnSmallDisk(argv.data(), envp.data(), *setup.diskSize));
    execve(argv[0], argv.data(), envp.data());
    (void)!write(2, cannotStart.data(), cannotStart.size());
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);  // no race with the first signal sent
  child.pid = pid;
  return child;
}

Finished WaitChild(const Child& child, int timeoutSeconds) {
  Finished result;
  // A pid of zero or below means the fork failed.
  if (child.pid <= 0) {
    result.errors = "cannot start a process";
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    // kNoTimeLimit waits without a deadline.
    if (timeoutSeconds != kNoTimeLimit && std::chrono::steady_clock::now() > deadline) {
      kill(-child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  // The output is read after the child has ended, so it is complete.
  result.errors = ReadBytes(child.errorsPath);
  return result;
}

Finished RunChild(const std::vector<std::string>& command, const ChildSetup& setup) {
  return WaitChild(StartChild(command, setup));
}

bool WaitForErrors(const Child& child, const std::string& text, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadBytes(child.errorsPath).find(text) != std::string::npos) return true;
    // Ended (and left to WaitChild to collect)?
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != 0) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// "Sanitizer" is looked for before "runtime error:", and the whole line holding the first match is
// returned. Example: "ok\n==1==ERROR: AddressSanitizer: x\nmore" gives "==1==ERROR:
// AddressSanitizer: x"; with no newline after the match, the rest of the text is taken; with no
// match, "".
std::string SanitizerLine(const std::string& errors) {
  for (const char* mark : {"Sanitizer", "runtime error:"}) {
    const std::size_t at = errors.find(mark);
    if (at == std::string::npos) continue;
    const std::size_t start = errors.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return errors.substr(from, errors.find('\n', at) - from);
  }
  return "";
}
