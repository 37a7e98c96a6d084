// Runs dozeze or dozeze-tool as a user would from a shell: in a folder of
// its own, in a process group of its own (as a terminal's foreground job),
// optionally with a limit on the size of any file it writes (a disk that
// fills up) or with a small disk of its own, with changes to its
// environment and with signals ignored.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildSetup {
  std::string folder;                          // its working folder
  std::optional<std::uint64_t> fileSizeLimit;  // bytes; writes past it fail (EFBIG)
  std::map<std::string, std::optional<std::string>> environment;  // nullopt: unset
  std::vector<int> ignoredSignals;  // ignored when it starts, as nohup does
  // Bytes: the folder "disk" of its working folder is a file system of this
  // size for the run (a tmpfs in a mount namespace of its own), so that
  // writes past it fail with ENOSPC as on a full disk. It starts with what
  // the folder held, which holds what the disk held once the run is over.
  std::optional<std::uint64_t> diskSize;
};

// Whether this system lets an unprivileged test make such a disk (user and
// mount namespaces); when not, cases that need one are skipped.
bool SmallDisksWork();

struct Child {
  pid_t pid = -1;  // also its process group
  std::string errorsPath;
};

// Starts command (argv[0] a path) with stdin from /dev/null and stdout and
// stderr into a file of the folder.
Child StartChild(const std::vector<std::string>& command, const ChildSetup& setup);

struct Finished {
  int exitCode = -1;  // exit status, or 128 + the signal that ended it
  bool timedOut = false;
  std::string errors;
};

// Waits for the child, killing its group after timeoutSeconds.
Finished WaitChild(const Child& child, int timeoutSeconds = 240);

Finished RunChild(const std::vector<std::string>& command, const ChildSetup& setup);

// Waits until text appears in what the child wrote on stderr; false when it
// did not within timeoutSeconds or the child ended first.
bool WaitForErrors(const Child& child, const std::string& text, int timeoutSeconds);

// A fresh, empty folder for one case of the running test.
std::string CaseFolder(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Names in folder that look like an unfinished output ("NAME.partPID-N").
std::vector<std::string> UnfinishedFiles(const std::string& folder);

// Whether some process's command line mentions text (a helper left running).
bool ProcessMentions(const std::string& text);
