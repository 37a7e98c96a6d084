// The demo as a viewer sees it: intro, scene order and budgets, wipes, and
// every input rule, read back from the device's trace.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "scene_timeline.h"

namespace {

// GDI output makes every frame visible in the trace.
const std::vector<std::string> kGdi = {"--video-memory", "none", "--no-sound", "--seed", "7"};

std::vector<std::string> With(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

ProgramRun RunWithInput(const std::string& script, const std::string& seconds,
                        const std::vector<std::string>& device = kGdi) {
  const std::string folder = CaseFolder("run");
  const std::string input = folder + "/../input.txt";
  WriteBytes(input, script);
  return RunProgram(folder, With(device, {"--seconds", seconds, "--input", input}));
}

// The first wipe of a run without input, into the sprites' meadow.
Wipe FirstWipe() {
  ProgramRun run = RunProgram(CaseFolder("first-wipe"), With(kGdi, {"--seconds", "6"}));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  Timeline t = ReadTimeline(run.trace);
  EXPECT_FALSE(t.segments.empty() || t.segments[0].wipes.empty());
  return t.segments.empty() || t.segments[0].wipes.empty() ? Wipe{} : t.segments[0].wipes[0];
}

TEST(ProgramTest, AnyKeyOrTapInTheIntroStartsTheDemo) {
  for (const std::string input : {"0.7 key 65\n", "0.7 key 27\n", "0.7 tap 100 100\n"}) {
    ProgramRun run = RunWithInput(input, "8");
    EXPECT_EQ(run.exitCode, 0) << input << run.errors;
    Timeline t = ReadTimeline(run.trace);
    ASSERT_GE(t.segments.size(), 2u) << input;
    EXPECT_LT(t.segments[0].frames, 201) << input;
    EXPECT_GT(t.segments[0].frames, 30) << input;
    ASSERT_FALSE(t.segments[0].wipes.empty()) << input;
    EXPECT_EQ(t.segments[0].wipes[0].pictureId, 1001) << input;
  }
}

TEST(ProgramTest, SeveralInputsBeforeTheChangeIsTakenAdvanceOneScene) {
  ProgramRun run = RunWithInput("0.5 key 65\n0.5 key 66\n0.5 tap 5 5\n", "25");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  Timeline t = ReadTimeline(run.trace);
  ASSERT_GE(t.segments.size(), 3u);
  // One change into slot 1, which then runs its whole budget.
  EXPECT_EQ(t.segments[1].frames, 1001);
}

TEST(ProgramTest, InputDuringAWipeIsDroppedButEscStillQuits) {
  const Wipe first = FirstWipe();
  ASSERT_GT(first.endMs, first.startMs);
  const double during = (first.startMs + first.endMs) / 2 / 1000.0;
  {
    ProgramRun run = RunWithInput(
        std::to_string(during) + " key 65\n" + std::to_string(during) + " tap 10 10\n", "22");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    Timeline t = ReadTimeline(run.trace);
    ASSERT_GE(t.segments.size(), 2u);
    EXPECT_EQ(t.segments[0].frames, 201);
    EXPECT_EQ(t.segments[1].frames, 1001);  // nothing queued by the dropped input
  }
  {
    // The next input after the wipe advances again.
    const double after = first.endMs / 1000.0 + 1.0;
    ProgramRun run = RunWithInput(
        std::to_string(during) + " key 65\n" + std::to_string(after) + " key 66\n", "22");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    Timeline t = ReadTimeline(run.trace);
    ASSERT_GE(t.segments.size(), 3u);
    EXPECT_LT(t.segments[1].frames, 1001);
    ASSERT_FALSE(t.segments[1].wipes.empty());
    EXPECT_EQ(t.segments[1].wipes[0].pictureId, 1002);
  }
  {
    ProgramRun run = RunWithInput(std::to_string(during) + " key 27\n", "30");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    Timeline t = ReadTimeline(run.trace);
    ASSERT_FALSE(t.segments[0].wipes.empty());
    EXPECT_LT(t.segments[0].wipes[0].bands.size(), 90u);  // cut short by the quit
    ASSERT_GE(t.exitMs, 0);
    EXPECT_LT(t.exitMs, first.endMs + 2000);
  }
}

TEST(ProgramTest, InputDuringASceneSetUpFollowsRightAfterTheNewScenesFirstFrame) {
  // On a slow handheld the sprites' set-up (four pictures to decode) spans
  // several display refreshes, before the wipe marks the change as busy.
  const std::vector<std::string> slow = With(kGdi, {"--cpu-mhz", "25"});
  ProgramRun plain = RunProgram(CaseFolder("set-up"), With(slow, {"--seconds", "8"}));
  ASSERT_EQ(plain.exitCode, 0) << plain.errors;
  long long setUpStart = -1, setUpEnd = -1;
  for (const TraceEvent& e : plain.trace) {
    if (e.Str("thread") != "t1" || e.Str("call") != "FindResourceW") continue;
    if (e.Num("id") == 2000 && setUpStart < 0) setUpStart = e.Ms();
    if (e.Num("id") == 1001 && setUpEnd < 0) setUpEnd = e.Ms();
  }
  ASSERT_GE(setUpStart, 0);
  ASSERT_GT(setUpEnd - setUpStart, 34) << "the set-up spans two refreshes";

  ProgramRun run =
      RunWithInput(std::to_string((setUpStart + setUpEnd) / 2 / 1000.0) + " key 65\n", "14", slow);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Timeline t = ReadTimeline(run.trace);
  ASSERT_GE(t.segments.size(), 3u);
  EXPECT_EQ(t.segments[0].frames, 201);
  ASSERT_FALSE(t.segments[0].wipes.empty());
  EXPECT_EQ(t.segments[0].wipes[0].pictureId, 1001);
  // The queued change follows the sprites' first frame.
  EXPECT_EQ(t.segments[1].frames, 1);
  ASSERT_FALSE(t.segments[1].wipes.empty());
  EXPECT_EQ(t.segments[1].wipes[0].pictureId, 1002);
}

TEST(ProgramTest, EscInTheDemoAndTheCloseButtonQuit) {
  for (const std::string input : {"0.5 key 32\n6.0 key 27\n", "0.5 key 32\n6.0 close\n"}) {
    ProgramRun run = RunWithInput(input, "60");
    EXPECT_EQ(run.exitCode, 0) << input << run.errors;
    Timeline t = ReadTimeline(run.trace);
    ASSERT_GE(t.exitMs, 6000) << input;
    EXPECT_LT(t.exitMs, 8000) << input;
  }
}

TEST(ProgramTest, LosingFocusPausesFramesAndBudgets) {
  ProgramRun run = RunWithInput("0.5 focus 0\n3.5 focus 1\n", "12");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  int framesWhileAway = 0;
  int taskBarShown = 0;
  for (const TraceEvent& e : run.trace) {
    const long long t = e.Ms();
    if (e.Str("thread") == "t1" && e.Str("call") == "GetDC" && t > 700 && t < 3500) {
      ++framesWhileAway;
    }
    if (e.Str("call") == "ShowWindow" && e.Num("cmd") == 5 && t >= 500 && t < 3500) {
      ++taskBarShown;
    }
  }
  EXPECT_EQ(framesWhileAway, 0);
  EXPECT_GE(taskBarShown, 1);
  // The intro still runs its whole budget, only later.
  Timeline t = ReadTimeline(run.trace);
  EXPECT_EQ(t.segments[0].frames, 201);
}

// With the real clock the program's threads run in parallel on the host,
// so the sanitizer builds see its own synchronisation at work.
TEST(ProgramTest, RealTimeRunWithInputAndFocusChangesEndsCleanly) {
  const std::string folder = CaseFolder("run");
  const std::string input = folder + "/../input.txt";
  WriteBytes(input,
             "0.5 key 32\n1.5 tap 320 120\n1.6 key 65\n2.5 focus 0\n3.0 focus 1\n3.5 key 66\n");
  ProgramRun run = RunProgram(
      folder, {"--real-time", "--video-memory", "none", "--seconds", "5", "--input", input});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  Timeline t = ReadTimeline(run.trace);
  // The intro and at least one scene change; how many more depends on the
  // host's speed, which a sanitizer build slows down.
  EXPECT_GE(t.segments.size(), 2u);
  EXPECT_GE(t.exitMs, 5000);
}

TEST(ProgramTest, SecondCopyRaisesTheFirstAndExits) {
  const std::string storage = CaseFolder("shared");
  // The first copy runs until it is signalled, however slow the host.
  const Child first = StartProgram(storage, {"--real-time", "--seconds", "600", "--no-sound"});
  ASSERT_GT(first.pid, 0);
  // The history file appears once the first copy has its window.
  const auto history = std::filesystem::path(storage) / "windows" / "DoZeze.hist";
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(ChildTimeoutSeconds());
  while (!std::filesystem::exists(history) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists(history));

  ProgramRun second = RunProgram(storage, {"--no-sound", "--seconds", "5"});
  EXPECT_EQ(second.exitCode, 0) << second.errors;
  bool shown = false, created = false;
  for (const TraceEvent& e : second.trace) {
    shown |= e.Str("call") == "ShowWindow";
    created |= e.Str("call") == "CreateWindowExW";
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(created);
  kill(-first.pid, SIGINT);
  EXPECT_EQ(WaitProgram(first), 130);
}

}  // namespace
