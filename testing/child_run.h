// Runs dozeze, dozeze-tool or a helper as a user would from a shell: in a
// process group of its own (as a terminal's foreground job), stdin from
// /dev/null, stdout and stderr into one file, killed with its group when it
// outlives a watchdog. A case may give it a working folder, a limit on the
// size of any file it writes (a disk that fills up) or a small disk of its
// own, changes to its environment and signals ignored.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildSetup {
  std::string folder;                          // its working folder; "" keeps the test's
  std::optional<std::uint64_t> fileSizeLimit;  // bytes; writes past it fail (EFBIG)
  std::map<std::string, std::optional<std::string>> environment;  // nullopt: unset
  std::vector<int> ignoredSignals;  // ignored when it starts, as nohup does
  // Bytes: the folder "disk" of its working folder is a file system of this
  // size for the run (a tmpfs in a mount namespace of its own), so that
  // writes past it fail with ENOSPC as on a full disk. It starts with what
  // the folder held, which holds what the disk held once the run is over.
  std::optional<std::uint64_t> diskSize;
  std::string errorsPath;  // where stdout and stderr go; "": FOLDER/stderr.txt
  // Where stdout goes instead, appended to as a shell's `>>` does; "": as stderr.
  std::string appendOutputTo;
  // stdout and stderr into a pipe whose reader is gone, as `2>&1 | true`
  // leaves them: each write fails (SIGPIPE unless ignored). Nothing is kept.
  bool outputClosed = false;
};

// Whether this system lets an unprivileged test make such a disk (user and
// mount namespaces); when not, cases that need one are skipped.
bool SmallDisksWork();

struct Child {
  pid_t pid = -1;  // also its process group
  std::string errorsPath;
};

struct Finished {
  int exitCode = -1;  // exit status, or 128 + the signal that ended it
  bool timedOut = false;
  std::string errors;  // what it wrote on stdout and stderr
};

// Seconds a child may take before it is killed: DZ_RUN_TIMEOUT, or a
// generous default, as the sanitizer builds on a loaded machine are many
// times slower.
int ChildTimeoutSeconds();
// For WaitChild: no watchdog; the test's own time limit is the only one.
inline constexpr int kNoTimeLimit = 0;

// Starts command (argv[0] a path). A command that cannot be started ends
// with exit code 127 and says so in its errors.
Child StartChild(const std::vector<std::string>& command, const ChildSetup& setup);

// Waits for the child, killing its group after timeoutSeconds.
Finished WaitChild(const Child& child, int timeoutSeconds = ChildTimeoutSeconds());

Finished RunChild(const std::vector<std::string>& command, const ChildSetup& setup);

// Waits until text appears in what the child wrote; false when it did not
// within timeoutSeconds or the child ended first.
bool WaitForErrors(const Child& child, const std::string& text, int timeoutSeconds);

// The first line of a sanitizer's report in errors, or "" when there is none.
std::string SanitizerLine(const std::string& errors);
