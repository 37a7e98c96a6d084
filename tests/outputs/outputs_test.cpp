// What a run writes never costs the user what was there: a failed write
// leaves the old file (or the device) untouched and says why; a finished one
// replaces it whole; names that look like options or carry any case work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "case_files.h"
#include "child_run.h"
#include "leftovers.h"

namespace {

namespace fs = std::filesystem;

const std::string kOld = "what the user had before the run\n";
constexpr uid_t kNobody = 65534;

bool IsCharacterDevice(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool FfmpegRuns() {
  return access("/usr/bin/ffmpeg", X_OK) == 0 || access("/usr/local/bin/ffmpeg", X_OK) == 0;
}

struct OutputCase {
  const char* name;
  std::vector<std::string> args;          // after --headless --storage
  std::optional<std::uint64_t> diskRoom;  // bytes any one file may take
  int exitCode;
  const char* says;  // in stderr ("" for nothing in particular)
  std::function<void(const std::string& folder)> prepare;
  std::function<void(const std::string& folder)> check;
  bool needsFfmpeg = false;
  std::optional<std::uint64_t> diskSize = {};  // bytes of the folder "disk"
};

void KeepsOld(const std::string& folder, const char* name) {
  EXPECT_EQ(ReadBytes(folder + "/" + name), kOld) << name;
}

TEST(Outputs, NothingThatExistsIsLost) {
  const auto writeOld = [](const char* name) {
    return [name](const std::string& folder) { WriteBytes(folder + "/" + name, kOld); };
  };
  const auto nothing = [](const std::string&) {};
  const auto writeOldOnDisk = [](const char* name) {
    return [name](const std::string& folder) {
      fs::create_directories(folder + "/disk");
      WriteBytes(folder + "/disk/" + name, kOld);
    };
  };
  // The old file stays, and ffmpeg's own lines are kept beside it.
  const auto keepsOldOnDisk = [](const char* name) {
    return [name](const std::string& folder) {
      KeepsOld(folder + "/disk", name);
      EXPECT_NE(ReadBytes(folder + "/disk/" + name + ".ffmpeg.log").find("No space left on device"),
                std::string::npos);
    };
  };
  const std::vector<OutputCase> cases = {
      {"screenshot into a device that is full",
       {"--seconds", "2", "--screenshot", "/dev/full@1"},
       {},
       1,
       "cannot write /dev/full: No space left on device",
       nothing,
       [](const std::string&) { EXPECT_TRUE(IsCharacterDevice("/dev/full")); }},
      {"trace into a device that is full",
       {"--seconds", "1", "--trace", "/dev/full"},
       {},
       1,
       "cannot write /dev/full: No space left on device",
       nothing,
       [](const std::string&) { EXPECT_TRUE(IsCharacterDevice("/dev/full")); }},
      {"gif over a file, on a disk that fills",
       {"--seconds", "20", "--record", "old.gif"},
       64 << 10,
       1,
       "cannot write",
       writeOld("old.gif"),
       [](const std::string& f) { KeepsOld(f, "old.gif"); }},
      {"trace over a file, on a disk that fills",
       {"--seconds", "5", "--trace", "old.jsonl"},
       16 << 10,
       1,
       "File too large",
       writeOld("old.jsonl"),
       [](const std::string& f) { KeepsOld(f, "old.jsonl"); }},
      {"screenshot over a file, on a disk that fills",
       {"--seconds", "2", "--screenshot", "old.png@1"},
       4 << 10,
       1,
       "File too large",
       writeOld("old.png"),
       [](const std::string& f) { KeepsOld(f, "old.png"); }},
      {"screenshot replaces a file whole and keeps its permissions",
       {"--seconds", "2", "--screenshot", "old.png@1"},
       {},
       0,
       "",
       [](const std::string& f) {
         WriteBytes(f + "/old.png", kOld);
         fs::permissions(f + "/old.png",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       },
       [](const std::string& f) {
         EXPECT_EQ(ReadBytes(f + "/old.png").substr(1, 3), "PNG");
         EXPECT_EQ(fs::status(f + "/old.png").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }},
      {"webm named in capitals",
       {"--seconds", "1", "--record", "OUT.WEBM"},
       {},
       0,
       "",
       nothing,
       [](const std::string& f) {
         // The EBML signature that begins every WebM file.
         EXPECT_EQ(ReadBytes(f + "/OUT.WEBM").substr(0, 4), "\x1A\x45\xDF\xA3");
       },
       true},
      {"video named like an option",
       {"--seconds", "1", "--record", "-dash.mp4"},
       {},
       0,
       "",
       nothing,
       [](const std::string& f) { EXPECT_EQ(ReadBytes(f + "/-dash.mp4").substr(4, 4), "ftyp"); },
       true},
      {"video over a file, ffmpeg failing on a disk that fills",
       {"--seconds", "4", "--record", "old.mp4"},
       32 << 10,
       1,
       "old.mp4",
       writeOld("old.mp4"),
       [](const std::string& f) { KeepsOld(f, "old.mp4"); },
       true},
      {"video over a file, on a disk that is full",
       {"--seconds", "4", "--record", "disk/old.mp4"},
       {},
       1,
       "cannot write disk/old.mp4: No space left on device (ffmpeg's own lines are in "
       "disk/old.mp4.ffmpeg.log)",
       writeOldOnDisk("old.mp4"),
       keepsOldOnDisk("old.mp4"),
       true,
       64 << 10},
      {"gif over a file, on a disk that is full",
       {"--seconds", "4", "--record", "disk/old.gif"},
       {},
       1,
       "cannot write disk/old.gif: No space left on device (ffmpeg's own lines are in "
       "disk/old.gif.ffmpeg.log)",
       writeOldOnDisk("old.gif"),
       keepsOldOnDisk("old.gif"),
       true,
       64 << 10},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsFfmpeg && !FfmpegRuns()) continue;
    if (c.diskSize && !SmallDisksWork()) {
      std::cout << "skipped (no namespaces here for a small disk): " << c.name << "\n";
      continue;
    }
    const std::string folder = CaseFolder(c.name);
    c.prepare(folder);
    std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--storage", "storage"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const Finished run = RunChild(command, {folder, c.diskRoom, {}, {}, c.diskSize});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    // Only our own lines: a helper's are kept out of sight.
    std::istringstream lines(run.errors);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.starts_with("dozeze: ")) << line;
    }
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
    c.check(folder);
  }
}

// An output named through the process's own descriptors (/dev/stdout,
// /dev/fd/1) is what the shell opened: here a file it appends to. The run
// writes after what the file held, into the same file, and renames nothing
// over it.
TEST(Outputs, DescriptorsTheShellOpenedAreWrittenInPlace) {
  struct InPlaceCase {
    const char* name;
    std::vector<std::string> command;
    const char* begins;  // what the run's output begins with
  };
  const std::vector<InPlaceCase> cases = {
      {"trace onto the standard output",
       {DOZEZE_BINARY, "--headless", "--storage", "st", "--seconds", "2", "--trace", "/dev/stdout"},
       "{"},
      {"screenshot onto descriptor 1",
       {DOZEZE_BINARY, "--headless", "--storage", "st", "--seconds", "2", "--screenshot",
        "/dev/fd/1@1"},
       "\x89PNG"},
      {"the tool's render onto the standard output",
       {DOZEZE_TOOL, "mod", "render", "music.mod", "/dev/stdout", "--seconds", "1"},
       "RIFF"},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = CaseFolder(c.name);
    ASSERT_EQ(
        RunChild({DOZEZE_TOOL, "res", "extract", "MOD", "100", "music.mod"}, {folder}).exitCode, 0);
    const std::string all = folder + "/all.out";
    WriteBytes(all, kOld);
    struct stat before {};
    ASSERT_EQ(stat(all.c_str(), &before), 0);
    ChildSetup setup{folder};
    setup.appendOutputTo = all;
    const Finished run = RunChild(c.command, setup);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    struct stat after {};
    ASSERT_EQ(stat(all.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::string bytes = ReadBytes(all);
    EXPECT_EQ(bytes.substr(0, kOld.size()), kOld);
    EXPECT_EQ(bytes.substr(kOld.size(), std::strlen(c.begins)), c.begins);
    EXPECT_GT(bytes.size(), kOld.size() + 100);
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
  }
}

// A closed standard error (`2>&1 | true`) never ends a run: what it says is
// lost, the run goes on to its end and completes its outputs.
TEST(Outputs, AClosedStandardErrorIsNoReasonToStop) {
  const std::string folder = CaseFolder("closed stderr");
  ChildSetup setup{folder};
  setup.outputClosed = true;
  const Finished run = RunChild({DOZEZE_BINARY, "--headless", "--seconds", "10", "--storage", "st",
                                 "--no-sound", "--trace", "t.jsonl"},
                                setup);
  EXPECT_EQ(run.exitCode, 0);
  const std::string trace = ReadBytes(folder + "/t.jsonl");
  EXPECT_TRUE(trace.starts_with("{")) << trace.substr(0, 80);
  EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
}

// A first copy that runs until it is signalled, on folder/storage; it is
// there once the program makes its first call, which its trace (onto its
// stdout, with its stderr) shows: by then its handheld listens for others.
Child StartFirstCopy(const std::string& folder) {
  const Child first = StartChild({DOZEZE_BINARY, "--headless", "--real-time", "--storage",
                                  "storage", "--seconds", "60", "--trace", "/dev/stdout"},
                                 {folder, {}, {}});
  EXPECT_TRUE(WaitForErrors(first, "FindWindowW", ChildTimeoutSeconds()));
  return first;
}

// A second copy on the same storage hands over to the first and ends at its
// first refresh: its recording fails, says why, and leaves the old file.
TEST(Outputs, SecondCopyLeavesTheOldRecordingAndNamesTheFirst) {
  const std::string folder = CaseFolder("two copies");
  WriteBytes(folder + "/prev.gif", kOld);
  const Child first = StartFirstCopy(folder);
  const std::string second = CaseFolder("second");
  const Finished run = RunChild({DOZEZE_BINARY, "--headless", "--storage", folder + "/storage",
                                 "--seconds", "5", "--record", folder + "/prev.gif"},
                                {second, {}, {}});
  kill(-first.pid, SIGINT);
  const Finished firstRun = WaitChild(first);
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("another dozeze was already running on the storage folder"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadBytes(folder + "/prev.gif"), kOld);
  EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
  EXPECT_EQ(firstRun.exitCode, 130) << firstRun.errors;
}

// A second copy with nothing to make raises the first and says so, in one
// line: a run that ends at once with no word looks like one that failed.
TEST(Outputs, ASecondCopySaysTheFirstWasRaised) {
  const std::string folder = CaseFolder("raised");
  const Child first = StartFirstCopy(folder);
  // Its own errors file: the first copy's is still being written.
  const Finished run =
      RunChild({DOZEZE_BINARY, "--headless", "--storage", "storage", "--seconds", "5"},
               {.folder = folder, .errorsPath = folder + "/second.txt"});
  kill(-first.pid, SIGINT);
  WaitChild(first);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "dozeze: the dozeze already running on the storage folder storage was raised, and "
            "this copy ended\n");
}

// Where a run cannot tell whether it is the storage folder's only handheld,
// it says so in one line and runs on its own; nothing at the socket's place
// but a socket is ever removed. The storage folder is short, so that the
// socket lies in it.
TEST(Outputs, SingleInstanceChecksThatCannotBeMadeAreSaid) {
  struct CheckCase {
    const char* name;
    std::function<void(const std::string& storage)> prepare;
    const char* says;
    // Permissions decide it: under root, who may write anywhere, the run is
    // the user nobody's, who is given the storage folder.
    bool permissions = false;
  };
  const std::vector<std::string> asNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
  const std::string kSocket = "/.dozeze-device.sock";
  int holder = -1;
  const std::vector<CheckCase> cases = {
      {"the lock file is a folder",
       [&](const std::string& st) { fs::create_directory(st + kSocket + ".lock"); },
       "is not a plain file"},
      {"the lock file is a link to nothing",
       [&](const std::string& st) { fs::create_symlink(st + "/nowhere", st + kSocket + ".lock"); },
       "is not a plain file"},
      {"a folder at the socket's place",
       [&](const std::string& st) { fs::create_directory(st + kSocket); }, "is not a socket"},
      {"a file at the socket's place",
       [&](const std::string& st) { WriteBytes(st + kSocket, kOld); }, "is not a socket"},
      {"another process holds the lock",
       [&](const std::string& st) {
         holder = open((st + kSocket + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
         flock(holder, LOCK_EX);
       },
       "is held by another process"},
      {"a storage folder this user may not write in",
       [&](const std::string& st) {
         fs::permissions(st, fs::perms::owner_read | fs::perms::owner_exec);
       },
       "cannot make", true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool nobody = c.permissions && geteuid() == 0;
    std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--seconds", "1"};
    if (nobody) command.insert(command.begin(), asNobody.begin(), asNobody.end());
    const std::string folder = CaseFolder(c.name);
    char place[] = "/tmp/dz-check-XXXXXX";
    ASSERT_NE(mkdtemp(place), nullptr);
    const std::string storage = place;
    if (nobody) {
      ASSERT_EQ(chown(place, kNobody, kNobody), 0);
    }
    c.prepare(storage);
    command.insert(command.end(), {"--storage", storage});
    const Finished run = RunChild(command, {folder});
    if (holder >= 0) close(holder);
    holder = -1;
    fs::permissions(storage, fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("dozeze: warning: cannot tell whether another dozeze runs on the "
                              "storage folder " +
                              storage + ": "),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    // One line; a folder that takes no file costs the history its own.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), c.permissions ? 2 : 1)
        << run.errors;
    if (fs::is_regular_file(storage + kSocket)) {
      EXPECT_EQ(ReadBytes(storage + kSocket), kOld);
    }
    fs::remove_all(storage);
  }
}

// An owner that takes no request (stopped) is said, and the new copy runs
// on its own.
TEST(Outputs, AnOwnerThatDoesNotAnswerIsSaid) {
  const std::string folder = CaseFolder("stopped owner");
  const Child first = StartFirstCopy(folder);
  kill(-first.pid, SIGSTOP);
  const Finished run =
      RunChild({DOZEZE_BINARY, "--headless", "--storage", "storage", "--seconds", "1"},
               {.folder = folder, .errorsPath = folder + "/second.txt"});
  kill(-first.pid, SIGCONT);
  kill(-first.pid, SIGINT);
  WaitChild(first);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "dozeze: warning: another dozeze has the storage folder storage but does not answer: "
            "this copy runs on its own\n");
}

// The handheld's own files on a disk that fills: the history the program
// writes at its exit goes in whole or not at all, so a write that fails
// leaves what was there (or nothing, on a first run), and the next run with
// room writes it whole.
TEST(Outputs, TheHistoryIsWrittenWholeOrNotAtAll) {
  struct HistoryCase {
    const char* name;
    std::optional<std::string> before;  // the history before the run
    std::uint64_t diskRoom;
  };
  const HistoryCase cases[] = {
      {"first run, no room at all", std::nullopt, 0},
      {"a short history, room for part of the new one", std::string("-\0-\0-\0-\0-\0", 10), 40},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = CaseFolder(c.name);
    const std::string history = folder + "/storage/windows/DoZeze.hist";
    fs::create_directories(folder + "/storage/windows");
    if (c.before) WriteBytes(history, *c.before);
    const std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--storage",
                                              "storage",     "--seconds",  "1"};
    const Finished full = RunChild(command, {folder, c.diskRoom, {}});
    EXPECT_EQ(full.exitCode, 0) << full.errors;
    if (c.before) {
      EXPECT_EQ(ReadBytes(history), *c.before);
    } else {
      EXPECT_FALSE(fs::exists(history));
    }
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
    const Finished roomy = RunChild(command, {folder, {}, {}});
    EXPECT_EQ(roomy.exitCode, 0) << roomy.errors;
    EXPECT_EQ(fs::file_size(history), 70u);
  }
}

}  // namespace
