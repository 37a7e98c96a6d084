/*
 * Starts a test's child program in a forked process that gets its own process group, a working
 * folder, stdin from /dev/null and stdout and stderr in one file. The environment changes, ignored
 * signals, a file size limit and an optional small disk are applied in the child before exec. A
 * small disk makes the child run the program as a grandchild inside a tmpfs mount namespace and
 * copy the files back out afterwards. WaitChild and WaitForErrors poll the child, and helpers read
 * files and scan folders and /proc.
 */
#include "child_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// True only when one write call took every byte of text.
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
  // The ids are read before unshare and each mapped to itself, one id each; setgroups must say
  // deny before an unprivileged process may write gid_map.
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
int RunOnSmallDisk(char* const* argv, std::uint64_t size) {
  // What the folder held moves aside to disk.kept (an empty disk.kept when there was no disk
  // folder), and a new empty disk folder becomes the mount point.
  std::error_code ec;
  fs::rename("disk", "disk.kept", ec);
  if (ec) fs::create_directory("disk.kept", ec);
  fs::create_directory("disk", ec);
  // 125 marks a failure to set up the disk, apart from 126 for a failed start and 127 for a failed
  // exec.
  if (!MountSmallDisk("disk", size)) return 125;
  fs::copy("disk.kept", "disk", fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return 125;
  // The program runs in a grandchild so that this process, in the same namespace, can still copy
  // the disk's files out once it ends.
  const pid_t run = fork();
  if (run == 0) {
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  // Retried when a signal interrupts the wait; skipped when the fork failed.
  while (run > 0 && waitpid(run, &status, 0) < 0 && errno == EINTR) {
  }
  // The tmpfs's files replace disk.kept, the mount is detached and its folder removed, and
  // disk.kept takes the name disk again, so the folder holds what the disk held.
  fs::remove_all("disk.kept", ec);
  fs::copy("disk", "disk.kept", fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  umount2("disk", MNT_DETACH);
  fs::remove("disk", ec);
  fs::rename("disk.kept", "disk", ec);
  if (run < 0) return 125;
  // Example: a run killed by SIGKILL (9) gives 137.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

// Probes once per process, the result kept in a static: a forked child tries to mount a 4096-byte
// tmpfs on a temporary folder, and the namespaces end with that child, so the folder can be
// removed afterwards.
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

// argv points into command's strings; the forked child has its own copy of that memory, which
// lasts until exec.
Child StartChild(const std::vector<std::string>& command, const ChildSetup& setup) {
  Child child;
  child.errorsPath = (fs::path(setup.folder) / "stderr.txt").string();
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The child's pid becomes its group id, so kill(-pid) in WaitChild also reaches whatever it
    // starts.
    setpgid(0, 0);
    // 126 marks a failure before exec, 127 a failed exec.
    if (chdir(setup.folder.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(child.errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    // stdout and stderr share one descriptor, so both land in errorsPath in the order written.
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // Changes apply to the child's environment only; a nullopt value removes the name.
    for (const auto& [name, value] : setup.environment) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    for (int ignored : setup.ignoredSignals) signal(ignored, SIG_IGN);
    if (setup.fileSizeLimit) {
      // A write past the limit then fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      // The soft and hard limits are equal, so the program cannot raise its own.
      rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // With a disk, this process does not exec the program itself but exits with the run's code as
    // RunOnSmallDisk gives it.
    if (setup.diskSize) _exit(RunOnSmallDisk(argv.data(), *setup.diskSize));
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);  // no race with the first signal sent
  child.pid = pid;
  return child;
}

Finished WaitChild(const Child& child, int timeoutSeconds) {
  Finished result;
  // A failed fork leaves exitCode at -1 and errors empty.
  if (child.pid <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  // Polls every 10 ms; past the deadline the whole group is killed and the child reaped, so no
  // process of it is left behind.
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // Example: a child ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  result.errors = ReadFile(child.errorsPath);
  return result;
}

Finished RunChild(const std::vector<std::string>& command, const ChildSetup& setup) {
  return WaitChild(StartChild(command, setup));
}

bool WaitForErrors(const Child& child, const std::string& text, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // The whole file is read again on each 20 ms poll.
    if (ReadFile(child.errorsPath).find(text) != std::string::npos) return true;
    // Ended (and left to WaitChild to collect)?
    siginfo_t info{};
    // WNOWAIT only looks: the child stays waitable, so WaitChild can still collect its status; a
    // non-zero si_pid means it has ended, and a failing call also ends the wait.
    if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != 0) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string CaseFolder(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path folder = fs::path(testing::TempDir()) / "dozeze-outputs" /
                    (std::string(info->test_suite_name()) + "." + info->name()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return fs::absolute(folder).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> UnfinishedFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // With an error_code, a folder that cannot be read yields an empty list instead of throwing.
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // Any name containing ".part" counts, at any depth.
    if (name.find(".part") != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

bool ProcessMentions(const std::string& text) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    // The arguments in cmdline are separated by NUL bytes, so text matches within one argument
    // only; entries that are not processes read as "".
    std::string cmdline = ReadFile((entry.path() / "cmdline").string());
    if (cmdline.find(text) != std::string::npos) return true;
  }
  return false;
}
