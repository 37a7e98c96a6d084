// Ctrl+C in a terminal goes to the whole foreground process group: dozeze
// and the ffmpeg it feeds. A first signal ends the run through the
// program's own shutdown with the recording complete and playable, the
// timeline trace whole up to the device's end, the history saved and exit
// status 128 + the signal. One more within a second is the same request
// (`timeout` signals the run, then its group); a later one ends at once and
// leaves nothing half-written under any name, and no helper running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "case_files.h"
#include "child_run.h"
#include "leftovers.h"

namespace {

namespace fs = std::filesystem;

bool FfmpegRecords() {
  return access("/usr/bin/ffmpeg", X_OK) == 0 || access("/usr/local/bin/ffmpeg", X_OK) == 0;
}

// The container's duration in seconds as ffprobe reads it; 0 when it
// cannot read the file.
double Duration(const std::string& path, const std::string& folder) {
  const std::string out = folder + "/probe.txt";
  const Finished probe = RunChild({"/usr/bin/ffprobe", "-v", "error", "-show_entries",
                                   "format=duration", "-of", "csv=p=0", path},
                                  {folder, {}, {}});
  if (probe.exitCode != 0) return 0;
  return std::atof(probe.errors.c_str());
}

// A named pipe that is read while not held; held, it is left full but
// open, so whoever writes into it waits there until it is let go.
class HeldPipe {
 public:
  explicit HeldPipe(const std::string& path) {
    mkfifo(path.c_str(), 0600);
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Release();
  }
  ~HeldPipe() {
    Hold();
    close(fd_);
  }
  void Hold() {
    held_ = true;
    if (reader_.joinable()) reader_.join();
  }
  void Release() {
    held_ = false;
    reader_ = std::thread([this] {
      char buffer[65536];
      while (!held_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        // Read to the end: the writer gone, there is nothing more to hold.
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EAGAIN)) break;
      }
    });
  }

 private:
  int fd_ = -1;
  std::atomic<bool> held_{false};
  std::thread reader_;
};

// Whether signal waits to be taken by process pid.
bool Pending(pid_t pid, int signal) {
  std::istringstream status(ReadBytes("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("ShdPnd:")) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
  }
  return false;
}

// Whether a thread of process pid is blocked writing into the named pipe
// at path (its write is the call /proc shows it in, on that pipe).
bool WritingInto(pid_t pid, const std::string& path) {
  struct stat pipe {};
  if (stat(path.c_str(), &pipe) != 0) return false;
  const std::string process = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(process + "/task", ec)) {
    std::istringstream call(ReadBytes((task.path() / "syscall").string()));
    long number = -1;
    std::string descriptor;
    call >> number >> descriptor;
    if (number != SYS_write || descriptor.empty()) continue;
    struct stat target {};
    const std::string fd = std::to_string(std::stol(descriptor, nullptr, 16));
    if (stat((process + "/fd/" + fd).c_str(), &target) == 0 && target.st_ino == pipe.st_ino &&
        target.st_dev == pipe.st_dev) {
      return true;
    }
  }
  return false;
}

// Waits until process pid is blocked writing into the named pipe at path;
// false when it is not within the children's time limit.
bool WaitUntilWritingInto(pid_t pid, const std::string& path) {
  for (int i = 0; i < ChildTimeoutSeconds() * 50; ++i) {
    if (WritingInto(pid, path)) return true;
    usleep(20000);
  }
  return false;
}

// How signals come: to the run alone or to its group (as a terminal's
// Ctrl+C does), back to back or this long after the one before.
struct Sent {
  int signal;
  bool toGroup = true;
  int msAfter = 0;
};

// More than the second in which a signal counts as the same request as
// the first.
constexpr int kLaterMs = 1500;

struct SignalCase {
  const char* id;  // the case's part of the test's name
  const char* name;
  const char* record;
  std::vector<Sent> sent;
  int exitCode;
  const char* says;
  bool kept;  // the recording is there, whole and playable
  // The run's trace goes into a pipe that is not read while the signals
  // come, so its shutdown cannot end before the last of them.
  bool heldUp = false;
};

// The case as GoogleTest names it in a report.
void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

const SignalCase kSignalCases[] = {
    {"CtrlCDuringAVideo",
     "Ctrl+C during a video",
     "demo.mp4",
     {{SIGINT}},
     130,
     "interrupted by SIGINT at",
     true},
    {"CtrlCDuringAWebm",
     "Ctrl+C during a webm",
     "demo.webm",
     {{SIGINT}},
     130,
     "interrupted by SIGINT at",
     true},
    {"SigtermDuringAGif",
     "SIGTERM during a gif",
     "demo.gif",
     {{SIGTERM}},
     143,
     "interrupted by SIGTERM at",
     true},
    // As `timeout` sends it: to the run, then to its group.
    {"SigtermToTheRunThenItsGroup",
     "SIGTERM to the run and at once to its group",
     "demo.mp4",
     {{SIGTERM, false}, {SIGTERM}},
     143,
     "interrupted by SIGTERM at",
     true,
     true},
    {"CtrlCAgainLaterWhileTheShutdownIsHeldUp",
     "Ctrl+C, and again later while the shutdown is held up",
     "demo.mp4",
     {{SIGINT}, {SIGINT, true, kLaterMs}},
     130,
     "interrupted again: ended at once, unfinished files removed\n",
     false,
     true},
    // Its trace written in place, the run has nothing unfinished to remove,
    // and does not say it removed any.
    {"TheSameWithNothingUnfinished",
     "the same with nothing unfinished",
     nullptr,
     {{SIGINT}, {SIGINT, true, kLaterMs}},
     130,
     "interrupted again: ended at once\n",
     false,
     true},
};

// Each case is a test of its own: they wait on the run's real time, and
// side by side they take the time of the longest.
class SignalsDuringARecording : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalsDuringARecording, ToTheProcessGroup) {
  if (!FfmpegRecords()) GTEST_SKIP() << "no ffmpeg to record video or read recordings with";
  const SignalCase& c = GetParam();
  const std::string folder = CaseFolder(c.name);
  std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--real-time", "--storage",
                                      "storage",     "--seconds",  "60"};
  if (c.record != nullptr) command.insert(command.end(), {"--record", c.record});
  // The run's timeline trace, or the pipe that holds it up.
  std::optional<HeldPipe> trace;
  if (c.heldUp) {
    trace.emplace(folder + "/trace.pipe");
    command.insert(command.end(), {"--trace", "trace.pipe"});
  } else {
    command.insert(command.end(), {"--trace", "trace.json"});
  }
  const Child child = StartChild(command, {folder, {}, {}});
  // The progress line in a log comes every tenth of the run, its bar a
  // mark for each thirtieth: three marks, 6 s in or a little later on a
  // busy host, and the recording has frames and ffmpeg is well under way.
  if (c.record != nullptr) {
    ASSERT_TRUE(WaitForErrors(child, "recording [###", ChildTimeoutSeconds()))
        << ReadBytes(child.errorsPath);
  }
  // Held up, the run's shutdown waits for the pipe: each signal is
  // seen taken before the next comes, and the last lets the pipe go.
  if (trace) {
    trace->Hold();
    ASSERT_TRUE(WaitUntilWritingInto(child.pid, folder + "/trace.pipe"))
        << "the run never filled the pipe";
  }
  for (const Sent& sent : c.sent) {
    usleep(static_cast<useconds_t>(sent.msAfter) * 1000);
    kill(sent.toGroup ? -child.pid : child.pid, sent.signal);
    while (trace && Pending(child.pid, sent.signal)) sched_yield();
  }
  if (trace) trace->Release();
  const Finished run = WaitChild(child);
  trace.reset();
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
  EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("ffmpeg stopped"), std::string::npos) << run.errors;
  const std::string target = folder + "/" + (c.record != nullptr ? c.record : "none");
  if (c.kept) {
    // Seconds of it, though fewer than the progress showed on a loaded
    // host: a refresh writes at most a second of the frames it owes.
    EXPECT_GT(Duration(target, folder), 2.0);
    // The program went through its shutdown: the history is written.
    EXPECT_EQ(fs::file_size(folder + "/storage/windows/DoZeze.hist"), 70u);
    if (!c.heldUp) {
      const nlohmann::json timeline =
          nlohmann::json::parse(ReadBytes(folder + "/trace.json"), nullptr, false);
      ASSERT_FALSE(timeline.is_discarded()) << "the trace is not whole";
      EXPECT_EQ(timeline.at("traceEvents").back().at("name"), "end");
    }
  } else {
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(folder + "/trace.json"));
  }
  EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
  // No ffmpeg left writing into the folder: a killed one goes once the
  // system has ended it, which a busy host may take a while to do.
  EXPECT_TRUE(NoProcessMentions(folder, ChildTimeoutSeconds()));
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalsDuringARecording, ::testing::ValuesIn(kSignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.id);
                         });

// Seconds of sound in a WAV file, from its header's rate and data size.
double WavSeconds(const std::string& bytes) {
  if (bytes.size() < 44) return 0;
  const auto word = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return word(24) == 0 ? 0 : static_cast<double>(word(40)) / word(24);
}

// A signal the program was started with ignored (nohup's SIGHUP, SIGINT in a
// script's background job) stays ignored: the run goes on to its end. The
// run's trace goes into a pipe held full, so the signal surely comes while
// it runs; let go, the run ends by itself with the whole recording.
TEST(Signals, OnesIgnoredAtStartStayIgnored) {
  struct IgnoredCase {
    const char* name;
    int signal;
  };
  const IgnoredCase cases[] = {{"nohup, then SIGHUP", SIGHUP},
                               {"background job, then SIGINT", SIGINT}};
  for (const IgnoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = CaseFolder(c.name);
    HeldPipe trace(folder + "/trace.pipe");
    trace.Hold();
    const Child child = StartChild({DOZEZE_BINARY, "--headless", "--storage", "storage",
                                    "--seconds", "4", "--record", "n.wav", "--trace", "trace.pipe"},
                                   {folder, {}, {}, {c.signal}});
    ASSERT_TRUE(WaitUntilWritingInto(child.pid, folder + "/trace.pipe"));
    kill(-child.pid, c.signal);
    trace.Release();
    const Finished run = WaitChild(child);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("interrupted"), std::string::npos) << run.errors;
    EXPECT_GE(WavSeconds(ReadBytes(folder + "/n.wav")), 3.9);
  }
}

// dozeze-tool ends on a signal as dozeze does when it must end at once: its
// unfinished output removed, one line, 128 + the signal; one ignored at
// start stays ignored. The tool writes into a pipe that the test holds
// unread, so the signal comes while it is in the middle of its output.
TEST(Signals, TheToolRemovesItsUnfinishedOutput) {
  const std::string folder = CaseFolder("tool");
  ASSERT_EQ(RunChild({DOZEZE_TOOL, "res", "extract", "MOD", "100", "music.mod"}, {folder, {}, {}})
                .exitCode,
            0);
  // Into a file: the signal comes as soon as the unfinished file is made,
  // while the tool renders into it. A run that ended before the signal
  // reached it (a busy host) is tried again.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Finished run;
    for (int attempt = 0; attempt < 5; ++attempt) {
      fs::remove(folder + "/song.wav");
      const int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
      const Child child =
          StartChild({DOZEZE_TOOL, "mod", "render", "music.mod", "song.wav"}, {folder, {}, {}});
      char events[4096];
      bool made = false;
      while (!made) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, ChildTimeoutSeconds() * 1000) <= 0) break;
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          made = made ||
                 (event->len > 0 && std::string(event->name).find(".part") != std::string::npos);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      kill(-child.pid, signal);
      close(watch);
      run = WaitChild(child);
      ASSERT_TRUE(made) << run.errors;
      if (run.exitCode != 0) break;
    }
    EXPECT_EQ(run.exitCode, 128 + signal) << run.errors;
    EXPECT_NE(run.errors.find("interrupted by SIG"), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(folder + "/song.wav"));
  }
  // Into a pipe, the signal ignored at start: the output comes whole.
  const std::string pipe = folder + "/pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Child child =
      StartChild({DOZEZE_TOOL, "mod", "render", "music.mod", "pipe.wav", "--seconds", "60"},
                 {folder, {}, {}, {SIGINT}});
  // The pipe holds 64 KiB unread: the tool is then blocked writing.
  ASSERT_TRUE(WaitUntilWritingInto(child.pid, pipe));
  kill(-child.pid, SIGINT);
  fcntl(reader, F_SETFL, 0);
  std::string bytes;
  char buffer[65536];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(reader);
  const Finished run = WaitChild(child);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(bytes.size(), 44u + 60u * 8000u);
}

// A run killed outright (SIGKILL: nothing can be done then) leaves its
// unfinished file; the next run of dozeze or dozeze-tool that writes the
// same target removes what no live process writes, and says so, as dozeze
// does in the handheld's own folder. A file whose process lives on, one
// that someone holds open, and one that only looks like a leftover (of a
// name this run does not write) are kept.
TEST(Signals, PartsLeftByAKilledRunAreRemovedLater) {
  const std::string folder = CaseFolder("killed");
  const Child killed = StartChild({DOZEZE_BINARY, "--headless", "--real-time", "--storage",
                                   "storage", "--seconds", "60", "--record", "demo.wav"},
                                  {folder, {}, {}});
  ASSERT_TRUE(WaitForErrors(killed, "recording [###", ChildTimeoutSeconds()))
      << ReadBytes(killed.errorsPath);
  kill(-killed.pid, SIGKILL);
  WaitChild(killed);
  const std::vector<std::string> left = UnfinishedFiles(folder);
  ASSERT_EQ(left.size(), 1u) << "the killed run's recording";

  const std::string gone = std::to_string(killed.pid);
  // Removed: the handheld's own copy, free.
  const std::string handheld = folder + "/storage/windows/DoZeze.hist.part" + gone + "-8";
  // Kept: a part of a live process (this test); one held open; names this
  // run does not write, in a folder it writes in.
  const std::string alive = folder + "/demo.wav.part" + std::to_string(getpid()) + "-0";
  const std::string held = folder + "/storage/windows/DoZeze.hist.part" + gone + "-7";
  const std::vector<std::string> strangers = {folder + "/thesis.part" + gone + "-3",
                                              folder + "/old-demo.wav.part" + gone + "-1",
                                              folder + "/demo.part" + gone + "-2"};
  for (const std::string& path : strangers) WriteBytes(path, "someone else's");
  WriteBytes(handheld, "left");
  WriteBytes(alive, "in use");
  WriteBytes(held, "held");
  const int holder = open(held.c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  const Finished later = RunChild({DOZEZE_BINARY, "--headless", "--storage", "storage", "--seconds",
                                   "1", "--record", "demo.wav"},
                                  {folder, {}, {}});
  EXPECT_EQ(later.exitCode, 0) << later.errors;
  for (const std::string& path : {left[0], handheld}) {
    EXPECT_NE(later.errors.find(fs::path(path).filename().string() + ", left unfinished"),
              std::string::npos)
        << later.errors;
    EXPECT_FALSE(fs::exists(path));
  }
  std::size_t removals = 0;
  for (std::size_t at = 0; (at = later.errors.find("dozeze: removed ", at)) != std::string::npos;
       ++at) {
    ++removals;
  }
  EXPECT_EQ(removals, 2u) << later.errors;
  for (const std::string& path : strangers) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(held));
  close(holder);

  // The tool, for its own output alone.
  const std::string toolLeft = folder + "/m.part" + gone + "-4";
  WriteBytes(toolLeft, "left");
  const Finished tool =
      RunChild({DOZEZE_TOOL, "res", "extract", "MOD", "100", "m"}, {folder, {}, {}});
  EXPECT_EQ(tool.exitCode, 0) << tool.errors;
  EXPECT_NE(tool.errors.find("dozeze-tool: removed " + fs::path(toolLeft).filename().string()),
            std::string::npos)
      << tool.errors;
  EXPECT_FALSE(fs::exists(toolLeft));
  for (const std::string& path : strangers) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(held));
  for (const std::string& path : strangers) fs::remove(path);
  fs::remove(alive);
  fs::remove(held);
}

}  // namespace
