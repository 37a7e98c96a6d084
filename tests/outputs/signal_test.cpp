// Ctrl+C in a terminal goes to the whole foreground process group: dozeze
// and the ffmpeg it feeds. A first signal ends the run through the
// program's own shutdown with the recording complete and playable, the
// history saved and exit status 128 + the signal; a second ends at once and
// leaves nothing half-written under any name, and no helper running.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;

bool FfmpegRuns() {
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

struct SignalCase {
  const char* name;
  const char* record;
  std::vector<int> signals;  // sent to the group, one after another
  int exitCode;
  const char* says;
  bool kept;  // the recording is there, whole and playable
};

TEST(Signals, ToTheProcessGroupDuringARecording) {
  if (!FfmpegRuns()) GTEST_SKIP() << "no ffmpeg to record video or read recordings with";
  const std::vector<SignalCase> cases = {
      {"Ctrl+C during a video", "demo.mp4", {SIGINT}, 130, "interrupted by SIGINT at", true},
      {"Ctrl+C during a webm", "demo.webm", {SIGINT}, 130, "interrupted by SIGINT at", true},
      {"SIGTERM during a gif", "demo.gif", {SIGTERM}, 143, "interrupted by SIGTERM at", true},
      {"Ctrl+C twice during a video",
       "demo.mp4",
       {SIGINT, SIGINT},
       130,
       "interrupted again",
       false},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = CaseFolder(c.name);
    const Child child = StartChild({DOZEZE_BINARY, "--headless", "--real-time", "--storage",
                                    "storage", "--seconds", "60", "--record", c.record},
                                   {folder, {}, {}});
    // The progress line in a log comes every tenth of the run: 6 s in, the
    // recording has frames and ffmpeg is well under way.
    ASSERT_TRUE(WaitForErrors(child, "6.0 / 60.0 s", 60)) << ReadFile(child.errorsPath);
    for (int signal : c.signals) {
      kill(-child.pid, signal);
      usleep(20000);
    }
    const Finished run = WaitChild(child, 120);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("ffmpeg stopped"), std::string::npos) << run.errors;
    const std::string target = folder + "/" + c.record;
    if (c.kept) {
      EXPECT_GT(Duration(target, folder), 5.0);
      // The program went through its shutdown: the history is written.
      EXPECT_EQ(fs::file_size(folder + "/storage/windows/DoZeze.hist"), 70u);
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
    // No ffmpeg left writing into the folder.
    bool helperLeft = ProcessMentions(folder);
    for (int i = 0; i < 50 && helperLeft; ++i) {
      usleep(20000);
      helperLeft = ProcessMentions(folder);
    }
    EXPECT_FALSE(helperLeft);
  }
}

}  // namespace
