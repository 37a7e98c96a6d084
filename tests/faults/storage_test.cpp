// The history file's place in storage taken by something that is not a
// plain, usable file. The program must start, run and exit 0 without
// touching or shortening what was there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fault_run.h"

namespace {

namespace fs = std::filesystem;

// Byte i is i*37+11 wrapped to a byte, giving 11, 48, 85 for the first three; 37 is odd, so no
// value repeats within 256 bytes and a shifted or cut file shows.
std::string Pattern(int size) {
  std::string bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  return bytes;
}

struct StorageCase {
  const char* name;
  // Given the storage folder, lays out the case before the run.
  std::function<void(const fs::path&)> prepare;
  // Checks, after the run, that nothing that existed was lost.
  std::function<void(const fs::path&)> check;
};

// The outcome every storage case shares: no watchdog timeout, exit 0, and no sanitizer report in
// the errors.
void CheckRun(const CaseRun& run, const char* name) {
  EXPECT_FALSE(run.child.timedOut) << name << ": " << run.command;
  EXPECT_EQ(run.child.exitCode, 0) << name << ": " << run.command << "\n" << run.child.errors;
  EXPECT_EQ(SanitizerLine(run.child.errors), "") << name;
}

// Permissions do not stop the superuser: under root, the permission cases
// run the program as the user nobody, who is given the case's files.
constexpr uid_t kNobody = 65534;
const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups", DOZEZE_BINARY};

// lchown changes a symbolic link itself rather than its target, so a link case never hands over
// what the link points at. The recursive iterator leaves out the folder itself, hence the last
// call.
void GiveToNobody(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  }
  ASSERT_EQ(lchown(folder.c_str(), kNobody, kNobody), 0) << folder;
}

// Whether nobody can run the program from where it was built.
bool NobodyCanRunTheProgram() {
  // Without an executable setpriv there is no way to switch to nobody.
  if (access(kAsNobody[0].c_str(), X_OK) != 0) return false;
  std::vector<std::string> probe = kAsNobody;
  probe.push_back("--version");
  const std::string errors = CaseFolder("probe") + "/errors.txt";
  // The probe's errors file gets its folder before the child starts.
  fs::create_directories(fs::path(errors).parent_path());
  // Exit 0 from --version shows that nobody can reach and run the binary where it was built.
  return RunChild(probe, {.errorsPath = errors}).exitCode == 0;
}

void RunCases(const std::vector<StorageCase>& cases, bool asNobody = false) {
  for (const StorageCase& c : cases) {
    const std::string folder = CaseFolder(c.name);
    const fs::path storage = fs::path(folder) / "storage";
    fs::create_directories(storage);
    // Prepare runs before the change of owner, so nobody receives the files exactly as laid out.
    c.prepare(storage);
    if (asNobody) GiveToNobody(folder);
    const CaseRun run = RunCase(folder, {"--seconds", "4", "--no-sound"},
                                asNobody ? kAsNobody : std::vector<std::string>{DOZEZE_BINARY});
    CheckRun(run, c.name);
    // The case's own check runs even when CheckRun has failed, so a lost file is reported as well.
    c.check(storage);
  }
}

TEST(StorageTest, HistoryPlaceTakenByWhatTheProgramCannotUse) {
  const fs::path hist = fs::path("windows") / "DoZeze.hist";
  const std::vector<StorageCase> cases = {
      {"a folder with a file in it",
       [&](const fs::path& s) {
         fs::create_directories(s / hist);
         WriteBytes((s / hist / "keep").string(), Pattern(90));
       },
       [&](const fs::path& s) {
         EXPECT_TRUE(fs::is_directory(s / hist));
         EXPECT_EQ(ReadBytes((s / hist / "keep").string()), Pattern(90));
       }},
      {"a link to a file outside",
       [&](const fs::path& s) {
         fs::create_directories(s / "windows");
         WriteBytes((s / "outside").string(), Pattern(40));
         // Resolved from the windows folder, ../outside names storage/outside, the file checked
         // afterwards.
         fs::create_symlink("../outside", s / hist);
       },
       [&](const fs::path& s) {
         EXPECT_TRUE(fs::is_symlink(s / hist));
         EXPECT_EQ(ReadBytes((s / "outside").string()), Pattern(40));
       }},
      {"a link to nowhere",
       [&](const fs::path& s) {
         fs::create_directories(s / "windows");
         // The target is never created here, so the check fails if the run made it.
         fs::create_symlink("../missing", s / hist);
       },
       [&](const fs::path& s) {
         EXPECT_TRUE(fs::is_symlink(s / hist));
         EXPECT_FALSE(fs::exists(s / "missing"));
       }},
      {"a named pipe",
       [&](const fs::path& s) {
         fs::create_directories(s / "windows");
         // Opening a pipe for reading waits for a writer, so a run that opens it that way would
         // hit the watchdog and fail the timeout check.
         ASSERT_EQ(mkfifo((s / hist).c_str(), 0644), 0);
       },
       [&](const fs::path& s) { EXPECT_TRUE(fs::is_fifo(s / hist)); }},
      {"the windows folder is a file",
       [&](const fs::path& s) { WriteBytes((s / "windows").string(), Pattern(30)); },
       [&](const fs::path& s) { EXPECT_EQ(ReadBytes((s / "windows").string()), Pattern(30)); }},
  };
  RunCases(cases);
}

TEST(StorageTest, ReadOnlyAndUnreadableHistory) {
  // Root ignores permission bits, so as root these cases would not be refused anything.
  const bool asNobody = geteuid() == 0;
  if (asNobody && !NobodyCanRunTheProgram()) {
    GTEST_SKIP() << "running as root, and the user nobody cannot run " << DOZEZE_BINARY;
  }
  const fs::path hist = fs::path("windows") / "DoZeze.hist";
  const auto writeHistory = [&](const fs::path& s, fs::perms perms) {
    fs::create_directories(s / "windows");
    WriteBytes((s / hist).string(), Pattern(100));
    fs::permissions(s / hist, perms);
  };
  const auto keptAndRestored = [&](const fs::path& s) {
    // Owner read and write are given back first, so the test can read back even the unreadable
    // case.
    fs::permissions(s / hist, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes((s / hist).string()), Pattern(100));
  };
  const std::vector<StorageCase> cases = {
      {"unreadable file", [&](const fs::path& s) { writeHistory(s, fs::perms::none); },
       keptAndRestored},
      {"read-only file", [&](const fs::path& s) { writeHistory(s, fs::perms::owner_read); },
       keptAndRestored},
      {"read-only folder, no file",
       [&](const fs::path& s) {
         fs::create_directories(s / "windows");
         // Read and execute but no write: entries in windows can be looked up, but none can be
         // created, renamed or removed.
         fs::permissions(s / "windows", fs::perms::owner_read | fs::perms::owner_exec);
       },
       [&](const fs::path& s) {
         EXPECT_FALSE(fs::exists(s / hist));
         // Write is given back after the check, so the folder is usable again.
         fs::permissions(s / "windows", fs::perms::owner_all);
       }},
      {"read-only folder with the file",
       [&](const fs::path& s) {
         writeHistory(s, fs::perms::owner_read | fs::perms::owner_write);
         fs::permissions(s / "windows", fs::perms::owner_read | fs::perms::owner_exec);
       },
       [&](const fs::path& s) {
         fs::permissions(s / "windows", fs::perms::owner_all);
         EXPECT_EQ(ReadBytes((s / hist).string()), Pattern(100));
       }},
  };
  RunCases(cases, asNobody);
}

}  // namespace
